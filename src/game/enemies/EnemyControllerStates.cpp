/*
 * Moves an armed enemy between patrol, search, cover, aiming, rushing and a heavy weapon. On
 * patrol, PatrolStart pauses and Patroling walks; TargetSeen opens the fight through
 * PrepeareBehaviour, which goes for a free heavy weapon or else cover, and rushes if no cover is
 * found. Animation states then call Covered and Aimed, which schedule the next step by name with
 * Invoke. The methods share _enemyState, the animator's triggers and the free or taken tag on
 * cover points, so the order in which these change matters.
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

// ---- transitions ----------------------------------------------------------------------

void EnemyController::PatrolStart() {
  if (!patrol) return;
  if (_agent && !_agent->enabled()) _agent->speed = 0.0f;
  _enemyState = EnemyState::PatrolIdle;
  if (_animator) {
    _animator->SetBool("Patrol", false);
    _animator->SetBool("PatrolHand", !search);
  }
  // Drops a walk that is still pending, so that two calls cannot leave two timers running.
  CancelInvoke("Patroling");
  const int points = static_cast<int>(_searchPoints.size());
  float delay;
  // The pause depends on search progress. With 4 search points, searchCount 0 waits 0.8 to 1.2
  // seconds, 1 to 3 wait 0.5 to 0.7, and from 4 on the ordinary patrol pause of 0.5 to 2.0
  // applies.
  if (search && searchCount == 0) {
    delay = Rnd().Range(0.8f, 1.2f);
  } else if (search && searchCount > 0 && searchCount < points) {
    delay = Rnd().Range(0.5f, 0.7f);
  } else {
    delay = Rnd().Range(0.5f, 2.0f);
  }
  Invoke("Patroling", delay);
}

void EnemyController::Patroling() {
  if (!patrol) return;
  _enemyState = EnemyState::Patrol;
  lookAtDeadEnemy.Reset();
  if (!_agent || !_agent->enabled()) return;
  _agent->ResetPath();
  const int points = static_cast<int>(_searchPoints.size());
  // searchCount counts walks, not distinct points: with 4 points there are at most 4 walks, the
  // first to the body at index 0, the others random. A point may come up again, just not twice in
  // a row. Afterwards the waypoints below take over.
  if (search && searchCount < points) {
    int next = 0;
    if (searchCount > 0) {
      // Redrawing until the index differs would never end with a single point.
      if (points > 1) {
        do {
          next = Rnd().Range(0, points);
        } while (next == searchPointIndex);
      }
    }
    searchPointIndex = next;
    searchCount += 1;
    if (_animator) _animator->SetBool("Patrol", true);
    _agent->speed = 2.5f;
    _agent->stoppingDistance = Rnd().Range(0.0f, 1.0f);
    _agent->SetDestination(_searchPoints[static_cast<size_t>(next)]);
    return;
  }
  const int count = static_cast<int>(_wayPoints.size());
  // This also protects the code below: with one point the random draw would loop forever, and the
  // turn at the end of the route would give index -1.
  if (count <= 1) return;  // a route of one point never walks
  if (randomWayPoints) {
    int next;
    do {
      next = Rnd().Range(0, count);
    } while (next == wayPointIndex);
    wayPointIndex = next;
  } else {
    // Walks the route back and forth. With 3 waypoints, going from 2 to 3 overshoots, so the index
    // becomes 1 and the step -1; after 0 comes -1, which becomes 1 with the step back at 1.
    wayPointIndex += wayPointMinusPlus;
    if (wayPointIndex > count - 1) {
      wayPointIndex = count - 2;
      wayPointMinusPlus = -1;
    } else if (wayPointIndex < 0) {
      wayPointIndex = 1;
      wayPointMinusPlus = 1;
    }
  }
  if (_animator) _animator->SetBool("Patrol", true);
  _agent->speed = search ? 2.0f : 1.0f;
  _agent->stoppingDistance = Rnd().Range(0.0f, 1.0f);
  if (auto& wp = _wayPoints[static_cast<size_t>(wayPointIndex)]) _agent->SetDestination(wp->transform().position());
}

void EnemyController::StopPatrolling() {
  // The timer goes together with the flags, so no delayed Patroling can pull the enemy out of a
  // fight.
  CancelInvoke("Patroling");
  patrol = false;
  search = false;
  if (_animator) {
    _animator->SetBool("Patrol", false);
    _animator->SetBool("PatrolHand", false);
    _animator->SetBool("PatrolSearch", false);
    _animator->SetBool("SeeEnemyDied", false);
  }
}

void EnemyController::CancelPatrol() {
  _enemyState = EnemyState::Idle;
  StopPatrolling();
  if (_agent) _agent->ResetPath();
}

// Starts the fight. In stealth mode the noise flag is left alone and ShootImmediate is scheduled
// after half a second; otherwise SetNoise alerts other enemies too, since CheckSeeTarget reacts to
// noise before it tests any view.
void EnemyController::TargetSeen() {
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  const bool stealth = player && player->stealthMode;
  if (stealth) Invoke("ShootImmediate", 0.5f);
  if (fv) fv->SetActive(false);
  // The guard keeps a second sighting from starting another fire pattern coroutine beside the
  // first.
  if (!firePaternStarted) StartCoroutine(FirePatern());
  if (_animator) _animator->SetBool("Active", true);
  PrepeareBehaviour();
  if (!stealth && session) session->SetNoise(true);
  if (session) session->EnemySpeech(1, Utilitiess::CalculateVolume(_targetDistance));
  if (player && _targetTransform.Get() == &player->gameObject()) {
    if (session) session->StartMusic();
    if (stealth && session) session->PlaySFX(SoundId::PlayerSpotted, 1.0f);
  }
  Invoke("ShootLockFalse", 1.0f);
}

// Chooses what to do next: an enemy that already has a heavy weapon heads for it again, otherwise
// it claims the first free one, and failing that takes cover.
void EnemyController::PrepeareBehaviour() {
  if (_targetTransform && _myTransform) TurnToward(*_myTransform, _targetTransform->transform().position(), 1.0f);
  if (!heavyWeapon) {
    LevelSession* session = LevelSession::Current();
    if (session) {
      for (auto& hw : session->HeavyWeapons()) {
        if (hw && !hw->equipped) {
          // The claim is made here and not on arrival, so two enemies never run for the same
          // weapon.
          hw->equipped = true;
          heavyWeapon = hw;
          break;
        }
      }
    }
    if (!heavyWeapon) {
      TakeCover();
      return;
    }
  }
  HeavyWeaponEquipping();
}

void EnemyController::HeavyWeaponEquipping() {
  _enemyState = EnemyState::HeavyWeaponEquipping;
  if (_agent) {
    // A stopping distance of zero brings the enemy right up to the hold position, whose rotation
    // HeavyWeaponEquip then copies.
    _agent->stoppingDistance = 0.0f;
    _agent->speed = 5.0f;
    if (_agent->enabled() && heavyWeapon && heavyWeapon->holdPosition) {
      _agent->ResetPath();
      _agent->SetDestination(heavyWeapon->holdPosition->transform().position());
    }
  }
  if (_animator) _animator->SetTrigger("Run");
}

void EnemyController::HeavyWeaponEquip() {
  _enemyState = EnemyState::HeavyWeaponEquipped;
  if (!heavyWeapon) return;
  fireRatePaternValue = heavyWeapon->fireRatePaternValue;
  if (heavyWeapon->holdPosition && _myTransform) _myTransform->SetRotation(heavyWeapon->holdPosition->transform().rotation());
  if (_shooting) _shooting->EquipHeavyWeapon(heavyWeapon.Get());
}

void EnemyController::TakeCover() {
  // The old point is freed before the search, so it can be chosen again if it still suits.
  if (_currentCoverPoint) _currentCoverPoint->tag = CoverPoint::kFreeTag;
  df::GameObject* cover = GetCoverPoint();
  _currentCoverPoint = cover;
  if (!cover) {
    Rush();
    return;
  }
  cover->tag = CoverPoint::kTakenTag;
  if (_agent) {
    _agent->stoppingDistance = 0.0f;
    _agent->speed = 5.0f;
    if (_agent->enabled()) {
      _agent->ResetPath();
      _agent->SetDestination(cover->transform().position());
    }
  }
  // The state is tested before it is overwritten below; swapped round, the Run trigger would never
  // fire here.
  if (_enemyState == EnemyState::Aimed && _animator) _animator->SetTrigger("Run");
  _enemyState = EnemyState::TakeCover;
}

void EnemyController::Covering() {
  LevelSession* session = LevelSession::Current();
  // The point may have left the session's list since it was chosen; the enemy then picks a new
  // behaviour instead of settling there.
  const bool offered = session && _currentCoverPoint && Contains(session->CoverPoses(), _currentCoverPoint);
  if (!offered) {
    PrepeareBehaviour();
    return;
  }
  if (_aimIK) _aimIK->positionWeight = 0.0f;
  _enemyState = EnemyState::Covering;
  if (_shooting) _shooting->ShootEnd();
  df::Transform* coverObject = _currentCoverPoint->transform().parent();
  if (coverObject && _myTransform) TurnToward(*_myTransform, coverObject->position(), 1.0f);
  CoverPoint* cp = coverObject ? coverObject->gameObject().GetComponent<CoverPoint>() : nullptr;
  // The cover object can forbid ducking. The enemy then goes straight to aiming, and onlyAim makes
  // Aimed return before it schedules another move, so it stays put and shoots.
  if (cp && cp->_dontCover) {
    fireRatePaternValue = 30;
    onlyAim = true;
    Aiming();
  } else if (_animator) {
    _animator->SetTrigger("Covering");
  }
  // A Run trigger that was never consumed would otherwise stay set and start the run animation
  // later.
  if (_animator) _animator->ResetTrigger("Run");
}

void EnemyController::Covered() {
  _enemyState = EnemyState::Covered;
  if (_animator) _animator->ResetTrigger("Covering");
  if (_collider) {
    // Halves the collider for crouching. Height and centre change together to keep the bottom at
    // 0: it spans 0 to 1 here and 0 to 2 once Aimed restores it.
    _collider->height = 1.0f;
    _collider->center = df::Vec3(0.0f, 0.5f, 0.0f);
  }
  // One chance in ten on each entry into cover. The throw also needs a stage that allows grenades
  // and a target more than 6 units away.
  if (Rnd().Range(0, 10) == 0) {
    // Grenade throw from cover.
    LevelSession* session = LevelSession::Current();
    const Stage* stage = session ? session->CurrentStage() : nullptr;
    if (stage && stage->enemiesHasGrenade && !_noGrenade && _targetDistance > 6.0f && _targetTransform && _shooting &&
        _myTransform) {
      const df::Vec3 to = _targetTransform->transform().position() - _myTransform->position();
      // With the target exactly on the enemy's position there is no direction to normalise, so the
      // enemy's own forward is used.
      const df::Vec3 dir = glm::dot(to, to) > 0.0f ? glm::normalize(to) : _myTransform->forward();
      _shooting->ThrowGrenade(_targetDistance, dir, _targetTransform->transform().position().y);
    }
  }
  CancelInvoke("Aiming");
  Invoke("Aiming", Rnd().Range(0.5f, 2.0f));
}

void EnemyController::Aiming() {
  _enemyState = EnemyState::Aiming;
  if (_targetTransform && _myTransform) TurnToward(*_myTransform, _targetTransform->transform().position(), 1.0f);
  if (_animator) _animator->SetTrigger("Aiming");
}

// Runs when the aimed animation state is entered, and decides how long the enemy stays exposed and
// where it goes next.
void EnemyController::Aimed() {
  _enemyState = EnemyState::Aimed;
  if (_animator) _animator->ResetTrigger("Aiming");
  if (_collider) {
    _collider->height = 2.0f;
    _collider->center = df::Vec3(0.0f, 1.0f, 0.0f);
  }
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  if (Rnd().Range(0, 3) == 0 && player && player->_enemies.size() > 1 && session) {
    session->EnemySpeech(3, Utilitiess::CalculateVolume(_targetDistance));
  }
  if (onlyAim) return;
  if (session) {
    for (auto& hw : session->HeavyWeapons()) {
      if (hw && !hw->equipped) {
        // Rush frees the cover point and, without a predefined point, triggers the run animation
        // while the state is still Aimed. PrepeareBehaviour then replaces the rush with the claim
        // on the weapon.
        Rush();
        PrepeareBehaviour();
        return;
      }
    }
  }
  // Half the time the enemy looks for new cover. The second draw splits the rest, giving 1/8 for a
  // rush and 3/8 for ducking back behind the current point.
  if (Rnd().Range(0, 2) == 0) {
    CancelInvoke("TakeCover");
    Invoke("TakeCover", Rnd().Range(0.5f, 2.5f));
  } else if (Rnd().Range(0, 4) == 0) {
    CancelInvoke("Rush");
    Invoke("Rush", Rnd().Range(0.5f, 2.5f));
  } else {
    CancelInvoke("Covering");
    Invoke("Covering", Rnd().Range(0.2f, 3.0f));
  }
}

void EnemyController::Rush() {
  if (_currentCoverPoint) _currentCoverPoint->tag = CoverPoint::kFreeTag;
  // An enemy tied to a predefined point does not rush. PrepeareBehaviour leads it back to a heavy
  // weapon or to that point, and as GetCoverPoint then returns the point, TakeCover does not call
  // Rush again.
  if (_preDefinedCoverPoint) {
    if (_agent && _agent->enabled()) _agent->ResetPath();
    PrepeareBehaviour();
    return;
  }
  if (_agent) {
    _agent->stoppingDistance = kRushStop;
    _agent->speed = 2.5f;
    if (_agent->enabled()) _agent->ResetPath();
  }
  if (_enemyState == EnemyState::Aimed && _animator) _animator->SetTrigger("Run");
  _enemyState = EnemyState::Rush;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  if (player && player->_enemies.size() > 1 && !player->stealthMode && session) {
    session->EnemySpeech(0, Utilitiess::CalculateVolume(_targetDistance));
  }
}

void EnemyController::SeeEnemyDiedStart() {
  _enemyState = EnemyState::Patrol;
  lookAtDeadEnemy.Reset();
  if (_agent && _agent->enabled() && !_searchPoints.empty()) {
    _agent->speed = 5.0f;
    // Stops 2 to 5 units short of the body instead of on top of it.
    _agent->stoppingDistance = Rnd().Range(2.0f, 5.0f);
    _agent->SetDestination(_searchPoints[0]);
  }
}

void EnemyController::SeeEnemyDiedStop() {
  if (_animator) _animator->SetBool("SeeEnemyDied", false);
  // Counts the body as visited, so PatrolStart uses the short search pause and Patroling moves on
  // to a random point.
  searchCount += 1;
  PatrolStart();
}
