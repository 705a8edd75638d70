/*
 * Carries out the actions recorded in an Eventing, one group after another, on the scene, the
 * player and the manager. SetupE stores the manager and hides the objects to be revealed;
 * ExecuteEvents then works down the record and ends with helper components and a message on its
 * own object. Missing targets are skipped one by one, so an event without a player can still
 * change the scene.
 */
#include "game/level/EventingScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/PlaySound.h"
#include "game/audio/Vibrate.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/camera/ShakeCamera.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/level/GamePlayManager.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"

DF_COMPONENT_IMPL(EventingScript)

void EventingScript::SetupE(GamePlayManager* gpm) {
  gamePlayManager = gpm;
  for (const auto& go : eventing.activateObjects) {
    if (go) go->SetActive(false);
  }
}

void EventingScript::ExecuteEvents() {
  // Finds the manager itself if SetupE has not run or the stored reference has gone empty.
  if (!gamePlayManager) gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  GamePlayManager* gpm = gamePlayManager.Get();
  PlayerController* player = gpm ? gpm->Player() : nullptr;
  // Null whenever the manager or player is missing, which turns off every shooting action below.
  Shooting* shooting = player ? player->_shooting.Get() : nullptr;
  const Eventing& e = eventing;

  for (const auto& go : e.activateObjects) {
    if (go) go->SetActive(true);
  }
  for (const auto& go : e.deactivateObjects) {
    if (go) go->SetActive(false);
  }
  // Triggers come after the two lists above, so an animator on an object shown by this event can
  // already be active.
  for (const auto& p : e.playAnimators) {
    if (p.animator) p.animator->SetTrigger(p.animTrigger);
  }
  for (const auto& s : e.setAnimatorSpeeds) {
    if (s.animator) s.animator->speed = s.speed;
  }
  // Nothing guards a second run: an event that fires again counts its characters again.
  for (const auto& setup : e.activateEnemies) {
    // A set-up without a character object is passed over before the count, so the manager hears
    // only of enemies that were switched on.
    if (!setup || !setup->staticEnemy.enemyGO) continue;
    setup->staticEnemy.enemyGO->SetActive(true);
    if (gpm) gpm->EnemyShown();
  }
  for (const auto& setup : e.activateZombies) {
    if (!setup || !setup->staticZombie.zombieGO) continue;
    setup->staticZombie.zombieGO->SetActive(true);
    if (gpm) gpm->ZombieShown();
  }
  if (e.pickAmmo && shooting) shooting->PickAmmoImmediate();
  if (e.shockPlayer && player) player->GetHit(0.0f, df::Vec3(0.0f), false, false, false, false, 0.0f);
  if (e.crouchPlayer && player) player->CrouchPlayer();
  if (e.standPlayer && player) player->UnCrouchPlayer();
  if (e.dontShoot && shooting) shooting->_dontShoot = true;
  // Follows the line that sets _dontShoot, so canShoot wins when both flags are on.
  if (e.canShoot && shooting) shooting->_dontShoot = false;
  if (e.enterFPSMode && player) player->FPSModeEnter();
  if (e.exitFPSMode && player) player->FPSModeExit();
  // The two sounds belong to the effect: zero or less skips them too.
  if (e.slowMotionEffect > 0.0f && gpm) {
    if (gpm->Noise()) {
      gpm->Noise()->PlaySFX(SoundId::LowHealth, 1.0f);
      gpm->Noise()->PlaySFX(SoundId::SlowMotionStart, 1.0f);
    }
    if (gpm->SlowMotion()) gpm->SlowMotion()->SlowMotionEffect(e.slowMotionEffect);
  }
  if (e.enterStealthMode && player) player->StealthModeEnter();
  if (e.exitStealthMode && player) player->StealthModeExit();
  if (e.noGun && player) player->NoGun();
  if (e.thereInNoiseFalse && gpm) gpm->SetNoise(false);
  // Runs after the start above, so an event with both settings starts the effect and ends it at
  // once.
  if (e.endSlowMotionEffect && gpm && gpm->SlowMotion()) gpm->SlowMotion()->EndMotionEffect();
  if (e.unEquipHeavyWeapon) e.unEquipHeavyWeapon->equipped = false;

  // Helpers on the event's own object run last, in this order.
  if (ShakeCamera* shake = GetComponent<ShakeCamera>()) shake->ShakeCamMyValue();
  if (Vibrate* vibrate = GetComponent<Vibrate>()) vibrate->VibrateMyHapticType();
  if (PlaySound* sound = GetComponent<PlaySound>()) sound->PlayMySound();
  // The cut scene is reached by name, as the scene's own events reach it.
  gameObject().SendMessage("CutSceneProc");
}
