// The player's hits and the three ways of dying: shot down, eaten by zombies, smashed in a
// kill volume.
#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/core/GameDatas.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/core/Utilitiess.h"
#include "game/menus/SkinChange.h"
#include "game/zombies/ZombieController.h"

namespace {
// Takes damage and ends the player's life. GetHit filters hits by the current state, lets armour
// soak up damage, then either starts a short reaction that HitEnd closes or goes on to death.
// ZombieEating and PlayerSmash kill directly, without touching health or armour. All three set
// their death animation first, then call PlayerDeath for the shared shutdown, and raise game over
// last; _death keeps each of them from running twice.
df::Random& Rnd() { return df::Engine::Current().random; }
GameUIManager* Hud(LevelSession* session) { return session ? session->Hud() : nullptr; }
}  // namespace

void PlayerController::GetHit(float damage, df::Vec3 hitPos, bool heavyHit, bool grenade, bool headShot,
                              bool enemyIsHitting, float armorBreakValue) {
  // The source told just before this hit is for this hit only, taken or not.
  const bool sourceKnown = _hitSourceKnown;
  _hitSourceKnown = false;
  if (cantGetHit) return;
  // A dead player takes no more hits: a second death would raise game over twice.
  if (grenade) {
    // A grenade still lands during a hit reaction or a melee, where other hits are dropped;
    // vaulting and ledge moves shield from both.
    if (_vaulting || _ledging || _death) return;
  } else if (_getHit || _vaulting || _ledging || _melee || _wMelee || _death) {
    return;
  }
  LevelSession* session = LevelSession::Current();
  GameUIManager* hud = Hud(session);
  GlobalVars* gv = globals::Vars();
  // Read before standing up, because the choice of death animation further down still needs the
  // stance at the moment of impact.
  const bool wasCrouching = _crouched;
  if (wasCrouching) UnCrouchPlayer();
  if (enemyIsHitting && session) session->EnemySpeech(6, Utilitiess::CalculateVolume(_targetDistance));
  // Any armour left absorbs the whole hit, however small the rest is: with armour 0.1, a break
  // value of 0.5 and damage 30, health loses nothing and, without a SkinChange, armour ends at 0.
  // The reaction still plays.
  if (gv && gv->gameData && gv->gameData->armorProgress > 0.0f) {
    if (_skinChange) {
      _skinChange->BreakArmour(armorBreakValue);
    } else {
      gv->gameData->armorProgress = std::max(0.0f, gv->gameData->armorProgress - armorBreakValue);
    }
    if (session) session->UpdatePlayerStats();
    damage = 0.0f;
  }
  _shootLock = true;
  if (session) session->PlayerStopTalking();
  _getHit = true;
  if (_shooting) _shooting->ShootEnd();
  ResetValues();
  if (session) session->PlaySFX(SoundId::PlayerHit, 1.0f);
  // A zero hitPos means there is no impact point, so no blood is shown.
  if (hitPos != df::Vec3(0.0f) && _bloodPartickle) {
    _bloodPartickle->SetActive(false);
    _bloodPartickle->transform().SetPosition(hitPos);
    _bloodPartickle->SetActive(true);
  }
  if (session) session->SlowMotionDelay(0.05f);
  if (session) session->Shake(0.3f, false, 0.5f);
  if (session) session->SlowMotionDelay(0.3f);
  globals::Vibrate(1.0f, 0.5f, 0.3f);
  _health -= damage;
  if (hud) {
    hud->SetBloodEffect(_health);
    hud->SetPlayerHealth(_health);
    if (sourceKnown && damage > 0.0f) hud->ShowHitFrom(_hitSource);
  }
  if (gv && gv->gameData && gv->gameConfig && gv->gameData->staminaProgress > 0.0f) {
    const float divider = gv->gameConfig->dynamicConfig.staminaGetHitDivider;
    // Takes one divider-th of what is left: stamina 0.8 with a divider of 4 drops to 0.6. A fatal
    // hit then takes a second cut with the death divider, so 2 would bring it to 0.3. A zero
    // divider skips the cut.
    if (divider != 0.0f) gv->gameData->staminaProgress -= gv->gameData->staminaProgress / divider;
    if (session) session->UpdatePlayerStats();
  }
  // A head shot kills at any health, even when armour has set the damage to 0.
  if (_health <= 0.0f || headShot) {
    if (gv && gv->gameData && gv->gameConfig && gv->gameData->staminaProgress > 0.0f) {
      const float divider = gv->gameConfig->dynamicConfig.staminaDeadDivider;
      if (divider != 0.0f) gv->gameData->staminaProgress -= gv->gameData->staminaProgress / divider;
      if (session) session->UpdatePlayerStats();
    }
    if (session) session->PlaySFX(SoundId::PlayerDeath, 1.0f);
    int index;
    // Order matters: a head shot that is also heavy uses the head-shot range, and a heavy hit uses
    // index 9 even when the player was crouching.
    if (headShot) {
      index = Rnd().Range(4, 8);
    } else if (heavyHit) {
      index = 9;
    } else {
      index = wasCrouching ? 0 : Rnd().Range(1, 9);
    }
    if (_ANIMATOR) {
      if (!overrideDeath) {
        _ANIMATOR->SetFloat("DeathInd", static_cast<float>(index));
        _ANIMATOR->SetBool("Death", true);
      } else {
        _ANIMATOR->SetBool("DeathOverride", true);
      }
    }
    if (session) session->SlowMotionDelay(1.0f);
    PlayerDeath();
    if (hud) hud->GameOver(1);
    return;
  }
  // While the first-person idle override is on, no hit clip is triggered; the lock and its timer
  // below still apply.
  if (_ANIMATOR && !(fpsMode && _ANIMATOR->GetBool("idleOverride"))) {
    _ANIMATOR->SetFloat("HitInd", static_cast<float>(Rnd().Range(0, 4)));
    _ANIMATOR->SetTrigger("Hit");
  }
  PauseRideOnHit();
  // A grenade can arrive in the middle of a reaction, so the old timer is dropped first. Hits at 0
  // s and 0.3 s then end the reaction at 0.8 s rather than 0.5 s.
  CancelInvoke("HitEnd");
  Invoke("HitEnd", 0.5f);
}

// Call right before GetHit, which uses the source up even if it rejects the hit; a later call
// replaces an unused one.
void PlayerController::SetHitSource(const df::Vec3& source) {
  _hitSource = source;
  _hitSourceKnown = true;
}

// Runs half a second after a survived hit and reopens the player to ordinary hits by clearing
// _getHit. PlayerDeath cancels it, so it cannot fire on a dead player.
void PlayerController::HitEnd() {
  LevelSession* session = LevelSession::Current();
  if (Rnd().Range(0, 3) != 0) {
    if (session) session->PlaySFX(SoundId::HitReactionEnd, 1.0f);
  } else if (session) {
    session->PlayerSpeech(4);
  }
  if (_health < 20.0f && session) session->PlaySFX(SoundId::LowHealth, 1.0f);
  if (_shooting) {
    _shooting->_fireRateShootLock = false;
    _shooting->_animShootLock = false;
  }
  _getHit = false;
}

void PlayerController::ZombieEating(float angle) {
  if (_death) return;
  LevelSession* session = LevelSession::Current();
  GlobalVars* gv = globals::Vars();
  if (gv && gv->gameData && gv->gameConfig && gv->gameData->staminaProgress > 0.0f) {
    const float divider = gv->gameConfig->dynamicConfig.staminaDeadDivider;
    if (divider != 0.0f) gv->gameData->staminaProgress -= gv->gameData->staminaProgress / divider;
  }
  if (session) session->PlaySFX(SoundId::PlayerEaten, 1.0f);
  if (_ANIMATOR) {
    if (!overrideDeath) {
      _ANIMATOR->SetFloat("ZAngle", angle);
      _ANIMATOR->SetBool("ZDeath", true);
    } else {
      _ANIMATOR->SetBool("DeathOverride", true);
    }
  }
  // Loops over a copy, so the loop stays valid even if EatPlayer leads to a change in _zombies.
  const auto zombies = _zombies;
  for (auto& z : zombies) {
    if (z) z->EatPlayer();
  }
  if (session) session->SlowMotionDelay(0.2f);
  PlayerDeath();
  if (GameUIManager* hud = Hud(session)) hud->GameOver(0);
}

void PlayerController::PlayerSmash() {
  // A body falling into a second kill volume must not raise game over again.
  if (_death) return;
  LevelSession* session = LevelSession::Current();
  if (session) session->PlaySFX(SoundId::PlayerEaten, 1.0f);
  if (_ANIMATOR) {
    // Index 9 is also what a heavy hit uses. The override clip is not consulted here, unlike in
    // the other two deaths.
    _ANIMATOR->SetFloat("DeathInd", 9.0f);
    _ANIMATOR->SetBool("Death", true);
  }
  if (session) session->SlowMotionDelay(1.0f);
  PlayerDeath();
  if (GameUIManager* hud = Hud(session)) hud->GameOver(1);
}

// Does not check _death itself; the callers do so beforehand. Cancelling pending calls comes
// first, so no delayed step, HitEnd included, acts on the body.
void PlayerController::PlayerDeath() {
  CancelInvoke();
  NoGunFalse();
  LevelSession* session = LevelSession::Current();
  if (session) session->PlayerStopTalking();
  if (_shooting) _shooting->ShootEnd();
  // Aim weight and layer 1 go to zero so that neither bends the death animation.
  if (_aimIK) _aimIK->positionWeight = 0.0f;
  if (_ANIMATOR && _ANIMATOR->layerCount() > 1) _ANIMATOR->SetLayerWeight(1, 0.0f);
  globals::Vibrate(1.0f, 0.5f, 1.0f);
  _death = true;
  if (_collider) _collider->SetEnabled(false);
}

// Only prepares the clip: it plays when GetHit or ZombieEating later sets the DeathOverride bool.
// The flag stays on until FPSModeExit clears it.
void PlayerController::OverrideDeathAnim(const std::string& deathAnim) {
  overrideDeath = true;
  if (_ANIMATOR) _ANIMATOR->SetOverride("DeathOverride", df::FindLibraryClip(deathAnim));
}
