// The player's melee: a blow when an armed enemy comes within reach, or a finishing move
// with a melee weapon in hand.
#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/core/GameDatas.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/enemies/EnemyController.h"
#include "game/player/Weapon.h"

namespace {
// Carries a melee move from start to release. MeleeStart sends an ordinary blow through _melee and
// a melee weapon through WeaponMeleeStart and _wMelee; the blow lands in MeleeAttack or
// WeaponMeleeStep. MeleeEnd and WeaponMeleeEnd drop the running flag at once but free _meleeLock a
// second later, through an Invoke by method name. The target is read afresh from _enemyController
// at each step, so it may be gone by then.
df::Random& Rnd() { return df::Engine::Current().random; }
}  // namespace

void PlayerController::MeleeStart() {
  // The target choice asks every frame the enemy stays within reach: one blow at a time.
  if (_melee || _wMelee) return;
  if (_crouched) UnCrouchPlayer();
  _shootLock = true;
  if (_shooting) _shooting->ShootEnd();
  ResetValues();
  if (_shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->melee) {
    WeaponMeleeStart();
    return;
  }
  _melee = true;
  if (_ANIMATOR) _ANIMATOR->SetTrigger("Melee");
  if (LevelSession* session = LevelSession::Current()) session->PlaySFX(SoundId::MeleeSwing, 1.0f);
}

void PlayerController::MeleeAttack() {
  _meleeLock = true;
  LevelSession* session = LevelSession::Current();
  if (session) session->Shake(0.3f, false, 0.5f);
  if (EnemyController* e = _enemyController.Get()) {
    GlobalVars* gv = globals::Vars();
    // Without a weapon the blow does 0 damage. Stamina adds its share on top: damage 20 with
    // stamina 0.5 gives 20 + 10 = 30.
    const float w = _shooting && _shooting->_currentWeapon ? static_cast<float>(_shooting->_currentWeapon->_damage) : 0.0f;
    const float stamina = gv && gv->gameData ? gv->gameData->staminaProgress : 0.0f;
    e->GetHit(w + stamina * w, e->transform().position() + df::Vec3(0, 1, 0), false, false, true, false);
  }
  if (session) session->PlaySFX(SoundId::MeleeBlow, 1.0f);
  globals::Vibrate(0.75f, 0.2f);
}

void PlayerController::MeleeEnd() {
  _melee = false;
  Invoke("MeleeLock", 1.0f);
}

// Despite its name this releases the lock. The Invoke calls find it by the string, so rename them
// together.
void PlayerController::MeleeLock() { _meleeLock = false; }

void PlayerController::WeaponMeleeStart() {
  EnemyController* e = _enemyController.Get();
  Weapon* w = _shooting ? _shooting->_currentWeapon.Get() : nullptr;
  // Tested before any flag is set, so a refused move leaves no lock behind.
  if (!e || !w || !_wMeleeTransform || !_myTransform) return;
  _wMelee = true;
  _meleeLock = true;
  df::Transform& helper = _wMeleeTransform->transform();
  df::Transform& enemy = e->transform();
  // Zero means the player stands straight ahead of the enemy, 180 straight behind. Up to 110
  // counts as the front, so a player at its side (90) gets a front move.
  const float a = df::math::Angle(_myTransform->position() - enemy.position(), enemy.forward());
  helper.SetParent(_myTransform, true);
  const auto& anims = a <= 110.0f ? w->_weaponMeleeFrontAnims : w->_weaponMeleeBackAnims;
  if (anims.empty()) {
    helper.SetParent(nullptr, true);
    _wMelee = false;
    _meleeLock = false;
    return;
  }
  const WeaponMeleeAnim& anim = anims[static_cast<size_t>(Rnd().Range(0, static_cast<int>(anims.size())))];
  // While the helper is the player's child, this puts it offsetDist along the player's forward
  // axis. It is detached again below and then no longer follows the player.
  helper.SetLocalPosition(df::Vec3(0.0f, 0.0f, anim.offsetDist));
  if (a <= 110.0f) {
    helper.LookAt(_myTransform->position());
  } else {
    // From behind, the helper faces the same way as the player instead of towards him.
    helper.SetRotation(_myTransform->rotation());
  }
  helper.SetParent(nullptr, true);
  if (_ANIMATOR) {
    _ANIMATOR->SetFloat("wMeleeSpeed", anim.animSpeeed);
    _ANIMATOR->SetOverride("wMelee", anim.attakAnimation.get());
    _ANIMATOR->SetTrigger("wMelee");
  }
  // Both sides get the same speed, which keeps attack and reaction in step.
  e->WeaponMeleeStarted("wMelee", anim.reactionAnimation.get(), anim.animSpeeed);
}

void PlayerController::WeaponMeleeStep() {
  LevelSession* session = LevelSession::Current();
  EnemyController* e = _enemyController.Get();
  if (session && session->EnemyBloodFX() && e) {
    df::Vec3 at = e->transform().position() + df::Vec3(0.0f, 1.6f, 0.0f);
    if (e->_shooting && e->_shooting->_headTransform) at = e->_shooting->_headTransform->transform().position();
    // Off, moved, then on again: the effect starts afresh at the new place even if the last one
    // was still showing.
    session->EnemyBloodFX()->SetActive(false);
    session->EnemyBloodFX()->transform().SetPosition(at);
    session->EnemyBloodFX()->SetActive(true);
  }
  if (session) session->Shake(0.2f, false, 0.5f);
  globals::Vibrate(HapticKind::LightImpact);
}

void PlayerController::WeaponMeleeEnd() {
  _wMelee = false;
  // The finishing move kills outright; no damage is worked out.
  if (EnemyController* e = _enemyController.Get()) e->EnemyDeath();
  if (LevelSession* session = LevelSession::Current()) session->Shake(0.4f, false, 0.5f);
  globals::Vibrate(0.75f, 0.2f);
  Invoke("MeleeLock", 1.0f);
}
