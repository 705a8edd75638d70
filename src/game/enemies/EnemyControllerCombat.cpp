/*
 * Turns damage into reactions and death, and decides when the enemy may shoot. A hit enters
 * through GetHit, which sets the Hit state, takes health and schedules HitEnd; HitEnd returns a
 * survivor to PrepeareBehaviour, or pays the kill coins and calls EnemyDeath. ZombieEating goes
 * straight to EnemyDeath, while WeaponMeleeStarted pays the coins and disables the enemy but
 * leaves EnemyDeath to a separate call. On the firing side, FirePatern keeps rerolling _canFire,
 * Shooting combines it with range and the lock flags, and CapacityDowner fires the ray and then
 * shifts the aim through SetAccuricy.
 */
#include "game/enemies/EnemyController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameLayers.h"
#include "game/core/SwitchOffColliders.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/EnemySkin.h"
#include "game/enemies/EnemyVoices.h"
#include "game/enemies/FOVScript.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/hud/CoinHit.h"
#include "game/hud/EnemyOffScreenIndicator.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/UnlemIndicator.h"
#include "game/player/PlayerVoice.h"
#include "game/camera/CamFollow.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/level/DeactivateMe.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/zombies/ZombieController.h"
#include "game/enemies/EnemyControllerShared.h"

using namespace enemy_detail;

// ---- combat -------------------------------------------------------------------------

void EnemyController::GetHit(float damage, df::Vec3 hitPos, bool heavyHit, bool grenade, bool groke, bool headShot) {
  // Hit doubles as a latch: until HitEnd has run, further bullets are ignored and cost no health.
  // A grenade still gets through.
  if (_enemyState == EnemyState::Dead || (_enemyState == EnemyState::Hit && !grenade)) return;
  // Kept because _enemyState becomes Hit below, while the choice of death animation depends on
  // whether the enemy was in cover.
  const EnemyState entry = _enemyState;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  GlobalVars* gv = globals::Vars();
  // An enemy that has been hit may return fire even if nothing had unlocked it before.
  shootLock = false;
  if (!firePaternStarted) StartCoroutine(FirePatern());
  // Must be tested before the state is overwritten. The enemy drops back to its own weapon and a
  // fire chance of 50; heavyWeapon itself stays referenced until EnemyDeath.
  if (_enemyState == EnemyState::HeavyWeaponEquipped) {
    fireRatePaternValue = 50;
    if (_shooting) {
      _shooting->ShootEnd();
      _shooting->EquipMyWeapon();
    }
  }
  _grenadeHit = grenade;
  _enemyState = EnemyState::Hit;
  if (session) session->EnemyStopTalking();
  if (_agent && _agent->enabled()) _agent->ResetPath();
  // Full standing capsule again: height 2 centred at 1 spans 0 to 2 above the origin.
  if (_collider) {
    _collider->height = 2.0f;
    _collider->center = df::Vec3(0.0f, 1.0f, 0.0f);
  }
  // Steps already scheduled by the state machine would otherwise fire in the middle of the hit
  // reaction.
  CancelInvoke("TakeCover");
  CancelInvoke("Covering");
  CancelInvoke("Aiming");
  CancelInvoke("Rush");
  if (_animator) {
    _animator->ResetTrigger("Run");
    _animator->ResetTrigger("Covering");
    _animator->ResetTrigger("Aiming");
  }
  if (session && session->EnemyBloodFX()) {
    // One effect object is shared through the session, so it is switched off, moved and switched
    // on again for each hit.
    df::GameObject& fx = *session->EnemyBloodFX();
    fx.SetActive(false);
    fx.transform().SetPosition(hitPos);
    fx.SetActive(true);
  }
  if (player && _myTransform) TurnToward(*_myTransform, player->transform().position(), 1.0f);
  if (_aimIK) _aimIK->positionWeight = 0.0f;
  if (_shooting) _shooting->ShootEnd();
  int h = Rnd().Range(0, 4);
  // _groke makes Shooting hold fire for 2 seconds. Cancelling first restarts the full time on a
  // repeat, and the animation index is fixed at 4 instead of random.
  if (groke) {
    _groke = true;
    CancelInvoke("CancelGroke");
    Invoke("CancelGroke", 2.0f);
    h = 4;
  }
  if (_animator) {
    _animator->SetFloat("HitInd", static_cast<float>(h));
    _animator->SetTrigger("Hit");
  }
  // A grenade can land while an earlier HitEnd is pending; without this the reaction would end
  // twice.
  CancelInvoke("HitEnd");
  const DynamicConfig* dyn = gv && gv->gameConfig ? &gv->gameConfig->dynamicConfig : nullptr;
  if (session && dyn) {
    // A head shot earns its own coins and the accurate-shot coins below as well.
    if (headShot) {
      if (session) session->SlowMotionDelay(0.35f);
      session->AddCoins(CoinCounter::headShot, dyn->EnemyHeadShotShotCC);
      if (session) session->UpdateCoinCount();
    }
    session->AddCoins(CoinCounter::accurateShot, dyn->EnemyAccurateShotCC);
    if (session) session->UpdateCoinCount();
  }
  const bool stealth = player && player->stealthMode;
  float taken;
  // In stealth a hit takes all remaining health, whatever its damage. Otherwise heavy hits count
  // double: from 100 health, a heavy hit of 30 leaves 40 and a second one leaves -20, which is
  // death.
  if (stealth) {
    taken = _health;
    StopPatrolling();
  } else {
    taken = heavyHit ? damage * 2.0f : damage;
  }
  _health -= taken;
  if (headShot) _health = 0.0f;
  const float v = Utilitiess::CalculateVolume(_targetDistance);
  if (_health > 0.0f) {
    Invoke("HitEnd", 0.5f);
    if (session) session->PlaySFX(SoundId::EnemyHit, v);
    return;
  }
  if (_coinHit) _coinHit->CoinHitParticle(transform().position());
  // Death in cover uses index 0, but a heavy hit overrides it with 9, and a head shot that is not
  // heavy rerolls it. EnemyDeath reads 9 again to turn the body, and 3 selects the long cry.
  _deathIndex = entry == EnemyState::Covered ? 0 : Rnd().Range(1, 9);
  float delay = 0.25f;
  if (heavyHit) {
    _deathIndex = 9;
    delay = 0.0f;
  } else if (headShot) {
    _deathIndex = Rnd().Range(4, 8);
    delay = 0.0f;
  }
  // Death also goes through HitEnd, so the state stays Hit until then; heavy hits and head shots
  // ask for no delay.
  Invoke("HitEnd", delay);
  const SoundId cry = _deathIndex == 3 ? SoundId::EnemyDeathLong : SoundId::EnemyDeath;
  if (session) session->PlaySFX(stealth ? SoundId::EnemyHit : cry, v);
  if (headShot && session && session->Hud()) session->Hud()->HeadShot(1);
  if (session && session->PlayerCanSpeak()) {
    if (headShot) {
      session->PlayerSpeech(7);
    } else if (Rnd().Range(0, 2) == 0) {
      session->PlayerSpeech(3);
    }
  }
}

// Second half of GetHit, reached by name through Invoke. The sign of _health decides between
// recovery and death.
void EnemyController::HitEnd() {
  if (_animator) _animator->ResetTrigger("Hit");
  LevelSession* session = LevelSession::Current();
  if (_health > 0.0f) {
    PrepeareBehaviour();
    PlayerController* player = LevelSession::FindPlayer();
    if (Rnd().Range(0, 5) == 0 && player && player->_enemies.size() >= 2 && session) {
      session->EnemySpeech(2, Utilitiess::CalculateVolume(_targetDistance));
    }
    return;
  }
  if (_animator) {
    _animator->SetFloat("DeathInd", static_cast<float>(_deathIndex));
    _animator->SetBool("Death", true);
  }
  if (session && session->FollowCamera() && _myTransform) session->FollowCamera()->EnemyDieEffect(_myTransform);
  // Kill coins are paid here rather than in EnemyDeath, so a death by ZombieEating does not pay
  // them.
  GlobalVars* gv = globals::Vars();
  if (session && gv && gv->gameConfig) {
    session->AddCoins(CoinCounter::targetKill, gv->gameConfig->dynamicConfig.EnemyDeadCC);
    if (session) session->UpdateCoinCount();
  }
  EnemyDeath();
}

// Takes the enemy out of play for a melee kill: agent, view object, aim and collider go off and
// the kill is paid at once. The state is not set to Dead, so the later EnemyDeath call still does
// its full work.
void EnemyController::WeaponMeleeStarted(const std::string& animTrigger, const df::AnimationClip* clip, float animSpeed) {
  if (_enemyState == EnemyState::Dead) return;
  if (_agent) {
    _agent->ResetPath();
    _agent->SetEnabled(false);
  }
  if (fv) fv->SetActive(false);
  if (_aimIK) _aimIK->positionWeight = 0.0f;
  if (_collider) _collider->SetEnabled(false);
  _wMeleeAttacing = true;
  if (_shooting) _shooting->SetAnimationState(animTrigger, clip);
  if (_animator) {
    _animator->SetBool("PatrolHand", false);
    _animator->SetFloat("wMeleeSpeed", animSpeed);
    _animator->SetTrigger(animTrigger);
  }
  LevelSession* session = LevelSession::Current();
  if (session && session->FollowCamera() && _myTransform) session->FollowCamera()->EnemyDieEffect(_myTransform);
  GlobalVars* gv = globals::Vars();
  if (session && gv && gv->gameConfig) {
    session->AddCoins(CoinCounter::targetKill, gv->gameConfig->dynamicConfig.EnemyDeadCC);
    if (session) session->UpdateCoinCount();
  }
}

// Common end of the death paths. The Dead check makes it run once, so list removal, event scripts
// and the stage check are not repeated.
void EnemyController::EnemyDeath() {
  if (_enemyState == EnemyState::Dead) return;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  if (heavyWeapon) {
    heavyWeapon->equipped = false;
    heavyWeapon.Reset();
  }
  // Frees the cover point, which would otherwise keep its tag after its user is gone.
  if (_currentCoverPoint) _currentCoverPoint->tag = CoverPoint::kFreeTag;
  if (session) session->EnemyStopTalking();
  // Drops every pending invoke, including a HitEnd that would pay for a kill after ZombieEating.
  // The Invoke at the end of this method has to come after it.
  CancelInvoke();
  _enemyState = EnemyState::Dead;
  if (player && player->stealthMode && session) session->PlayStealthMusic();
  // Index 9 comes from a heavy hit; the body is turned to face the target unless the last hit was
  // a grenade.
  if (_deathIndex == 9 && !_grenadeHit && _targetTransform && _myTransform) {
    TurnToward(*_myTransform, _targetTransform->transform().position(), 1.0f);
  }
  if (_shooting) _shooting->ShootEnd();
  if (_animator && _animator->layerCount() > 1) _animator->SetLayerWeight(1, 0.0f);
  if (_aimIK) {
    _aimIK->positionWeight = 0.0f;
    _aimIK->SetEnabled(false);
  }
  if (_agent) _agent->SetEnabled(false);
  if (_collider) _collider->SetEnabled(false);
  if (_shootTrigger) _shootTrigger->SetActive(false);
  if (_enemyOffScreenIndicator) _enemyOffScreenIndicator->SetEnabled(false);
  if (outline) outline->SetEnabled(false);
  // Resolved while the stage still lists the body.
  df::Ref<df::GameObject> body = &LevelSession::CharacterRoot(*this, session);
  if (!deactivateMe) deactivateMe = GetComponentInParent<DeactivateMe>();
  if (deactivateMe) {
    deactivateMe->DeactivateMeProc(deactivateDelay);
  } else {
    StartCoroutine(HideBody(body, deactivateDelay));
  }
  SwitchOffBoxColliders(gameObject());
  _zombies.clear();
  if (session) {
    RemoveAll(session->Enemies(), this);
    AddUnique(session->DeadEnemies(), this);
  }
  if (player) RemoveAll(player->_enemies, this);
  if (_deathTrigger) {
    // Detached with its world placement kept, so hiding the body does not hide the trigger.
    _deathTrigger->transform().SetParent(nullptr, true);
    _deathTrigger->SetActive(true);
  }
  if (session) {
    RemoveAll(session->StageTargets(), body.Get());
    for (auto& script : _eventingScripts) {
      if (script) script->ExecuteEvents();
    }
    session->EnemyDied(_spawnedEnemy);
  }
  // Comes after the list changes and event scripts, so the stage check no longer finds this enemy
  // among the living.
  if (session) session->CheckStageEnd(_spawnEnemyType, false);
  if (ragdollTrigger) ragdollTrigger->SetActive(true);
  if (_wMeleeAttacing) Invoke("WMeleeAttacingFalse", 0.5f);
}

// The Ref is taken by value so the coroutine holds its own copy across the wait; it is tested only
// afterwards.
df::Routine EnemyController::HideBody(df::Ref<df::GameObject> body, float delay) {
  // The body stays a while, then goes; the death trigger stays for the dead-body search.
  co_await df::WaitSeconds(delay);
  if (body) body->SetActive(false);
}

// Uses its own animator parameters in place of DeathInd and Death, and skips HitEnd.
void EnemyController::ZombieEating(float angle) {
  if (_enemyState == EnemyState::Dead) return;
  LevelSession* session = LevelSession::Current();
  if (session) session->EnemyStopTalking();
  if (session) session->PlaySFX(SoundId::EnemyEaten, Utilitiess::CalculateVolume(_targetDistance));
  if (_animator) {
    _animator->SetFloat("ZAngle", angle);
    _animator->SetBool("ZDeath", true);
  }
  EnemyDeath();
}

void EnemyController::RaggdolEnemy() {
  if (!ragdoll) return;
  df::RagdollStateSettings settings = ragdoll->stateSettings;
  settings.killDuration = 1.0f;
  ragdoll->stateSettings = settings;
  ragdoll->Kill(settings);
}

void EnemyController::CapacityDowner() {
  if (_enemyState == EnemyState::Dead || !_shooting) return;
  // The ray goes out before SetAccuricy picks a new offset, so the new spread affects later shots,
  // not this one.
  _shooting->ShootRAY(_targetTransform ? &_targetTransform->transform() : nullptr);
  SetAccuricy();
}

void EnemyController::Shooting() {
  if (!_shooting) return;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  const float range = session ? session->ShootRange() : 10.0f;
  const bool playerAlive = !(player && player->_death);
  // Any failed condition ends the burst. Without a session the range is 10, and a distance of
  // exactly 10 does not fire; a missing player does not block firing by itself.
  if (_targetDistance < range && _canFire && playerAlive && !_groke && !globals::SlowMotion() && !shootLock) {
    _shooting->ShootingCheck();
  } else {
    _shooting->ShootEnd();
  }
}

df::Routine EnemyController::FirePatern() {
  firePaternStarted = true;
  while (true) {
    // Rerolled every 0.2 seconds, so a value of 50 allows fire in about half of the intervals, and
    // a changed value counts from the next roll. The loop ends at the first check after death.
    _canFire = Rnd().Range(0, 100) < fireRatePaternValue;
    co_await df::WaitSeconds(0.2);
    if (_enemyState == EnemyState::Dead) break;
  }
}

// Bypasses the range, lock and _canFire tests of Shooting: the magazine is filled, firing starts
// and the player takes the hit directly, with no ray involved.
void EnemyController::ShootImmediate() {
  if (_shooting && _shooting->_currentWeapon) _shooting->_currentWeapon->_loadedBulletCount = _shooting->_currentWeapon->_capacity;
  if (_shooting) _shooting->ShootStart();
  if (PlayerController* p = LevelSession::FindPlayer()) {
    p->GetHit(100.0f, df::Vec3(0.0f, 1.0f, 0.0f), false, false, true, true, 1.0f);
  }
}

void EnemyController::ShootLockFalse() { shootLock = false; }

void EnemyController::CancelGroke() { _groke = false; }

void EnemyController::WMeleeAttacingFalse() { _wMeleeAttacing = false; }

void EnemyController::SetAccuricy() {
  if (!_aimIK || !_aimIK->target) return;
  const float d = _targetDistance;
  // The weapon's looping sound is what marks it as automatic here; with no weapon the narrow
  // spread applies.
  const bool automatic = _shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->_loopSound;
  // Spread grows with distance. At 10, an automatic weapon strays up to 5 sideways and from -0.3
  // to 0.6 in height; others stray up to 0.9 and from -0.1 to 0.2. _accuricyYPos is added
  // afterwards, unscaled.
  const float x = automatic ? Rnd().Range(-0.5f * d, 0.5f * d) : Rnd().Range(-0.09f * d, 0.09f * d);
  const float y = automatic ? Rnd().Range(-0.03f * d, 0.06f * d) : Rnd().Range(-0.01f * d, 0.02f * d);
  df::Engine::Current().tweens.Move(*_aimIK->target, df::Vec3(x, y + _accuricyYPos, 0.0f), 1.0f, true);
}
