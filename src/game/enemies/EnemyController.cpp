/*
 * Runs one enemy from set-up through patrol, cover, rush and heavy-weapon states. Each Update
 * picks a target, the player or a zombie, moves the look-at point to it unless patrolling, and
 * then acts by _enemyState. The navigation agent only plans: Moving and the patrol case turn its
 * next position into animation speeds, and OnAnimatorMove places the body. Setup must come before
 * the rest, and Update calls it if nobody has. RushPoint, RandomPoint and SeesFrom choose where a
 * rush may end.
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

DF_COMPONENT_IMPL(EnemyController)

using namespace enemy_detail;

// ---- set-up ---------------------------------------------------------------------------

void EnemyController::Setup() {
  if (_enemySetup) {
    // Children are taken by position: 0 is the look-at point, 1 the shoot trigger, 2 the death
    // trigger. Reordering them in the template swaps their roles; a missing one leaves its
    // reference as it was.
    df::Transform& holder = _enemySetup->transform();
    if (df::Transform* c = holder.ChildOrNull(0)) _lookatPoint = &c->gameObject();
    if (df::Transform* c = holder.ChildOrNull(1)) _shootTrigger = &c->gameObject();
    if (df::Transform* c = holder.ChildOrNull(2)) _deathTrigger = &c->gameObject();
  }
  if (_deathTrigger) _deathTrigger->SetActive(false);

  _animator = GetComponentInChildren<df::Animator>(true);
  _shooting = GetComponent<::Shooting>();
  if (_shooting) {
    // The back link is set before the weapon side's Setup, so it is already there while that runs.
    _shooting->_enemyController = this;
    _shooting->Setup();
  }
  _enemySkin = GetComponent<EnemySkin>();
  if (_enemySkin) {
    _enemySkin->Setup();
    if (outline && _enemySkin->skinRenderer) {
      auto& renderers = outline->renderers;
      // The search keeps a repeated Setup from adding the same renderer twice.
      if (std::find(renderers.begin(), renderers.end(), _enemySkin->skinRenderer) == renderers.end()) {
        renderers.push_back(_enemySkin->skinRenderer);
      }
    }
  }

  _enemyOffScreenIndicator = GetComponent<EnemyOffScreenIndicator>();
  _coinHit = GetComponent<CoinHit>();
  _aimIK = GetComponentInChildren<df::AimIK>(true);
  _agent = GetComponent<df::NavMeshAgent>();
  if (_agent) {
    // The agent only plans; movement comes from root motion placed on the agent's next position.
    _agent->updatePosition = false;
    _agent->updateRotation = false;
    _agent->SetEnabled(true);
  }
  _collider = GetComponent<df::CapsuleCollider>();

  // The point leaves its holder here; SetLookatPoint later hangs it under whatever the enemy
  // should face.
  if (_lookatPoint) _lookatPoint->transform().SetParent(nullptr, true);
  _myTransform = &transform();
  setItUp = true;
  ResetChar();
}

// Puts the enemy back at its starting behaviour. Waypoints decide it: without any it stands in
// Idle, with some it patrols from the first one at speed 1. The animator is told last, once patrol
// is settled.
void EnemyController::ResetChar() {
  if (ragdollTrigger) ragdollTrigger->SetActive(false);
  if (_aimIK) {
    _aimIK->SetEnabled(true);
    _aimIK->positionWeight = 0.0f;
  }
  if (_agent) _agent->radius = 0.5f;
  search = false;
  if (_wayPoints.empty()) {
    patrol = false;
    _enemyState = EnemyState::Idle;
  } else {
    patrol = true;
    if (_agent) _agent->speed = 1.0f;
    wayPointIndex = 0;
    wayPointMinusPlus = 1;
    PatrolStart();
  }
  fireRatePaternValue = 50;
  shootLock = true;
  if (_animator) {
    _animator->SetBool("Patroling", patrol);
    _animator->SetBool("Setup", true);
  }
}

// Reparents only when the target changes, then zeroes the local position so the point sits on the
// target's origin and follows it without further work.
void EnemyController::SetLookatPoint(df::Transform& target) {
  if (!_lookatPoint) return;
  df::Transform& p = _lookatPoint->transform();
  if (p.parent() != &target) p.SetParent(&target, false);
  p.SetLocalPosition(df::Vec3(0.0f));
}

// Makes sure the session's list holds this enemy, without adding it twice. The remembered index
// makes the usual call a single comparison. If an earlier entry is removed and this one slides
// from 3 to 2, the check at 3 fails, the scan finds 2 and remembers it; only a full miss appends.
void EnemyController::StayListed(LevelSession& session) {
  std::vector<df::Ref<EnemyController>>& list = session.Enemies();
  if (_enemiesListHint < list.size() && list[_enemiesListHint].Get() == this) return;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == this) {
      _enemiesListHint = i;
      return;
    }
  _enemiesListHint = list.size();
  list.emplace_back(this);
}

// ---- frame ----------------------------------------------------------------------------

void EnemyController::Update() {
  // A dead enemy does nothing more here, not even a late Setup.
  if (_enemyState == EnemyState::Dead) return;
  if (!setItUp) Setup();
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();

  if (fv && fovScript && fovScript->lookAtPos) {
    df::Transform& look = fovScript->lookAtPos->transform();
    df::Vec3 p = look.position();
    p.y = _groundYPos;
    look.SetPosition(p);
    fv->transform().LookAt(p);
  }
  // During a melee takedown the state machine and targeting stand still; OnAnimatorMove draws the
  // body to the player's melee point instead.
  if (_wMeleeAttacing) {
    if (_shooting) _shooting->ShootEnd();
    return;
  }
  if (outline && player) {
    bool on;
    if (player->fpsMode) {
      on = _shooting && _shooting->_shootStarted;
    } else {
      on = player->_enemyController.Get() == this;
      // The outline's old state is read before SetEnabled below, so the sound plays only on the
      // frame it turns on, and only for a patrolling enemy.
      if (on && !outline->enabled() && patrol && session) session->PlaySFX(SoundId::TargetLocked, 1.0f);
    }
    outline->SetEnabled(on);
  }

  // Target: the nearest zombie in sight range, unless the player is nearer or is the one the
  // zombie is after while within shooting range.
  if (session && _myTransform) {
    const df::Vec3 me = _myTransform->position();
    UpdateNearList(
        _zombies, session->Zombies(),
        [&](ZombieController& z) { return Utilitiess::Distance(me, z.transform().position()) <= _targetSeeRange; },
        _nearScratch);
    // With no player, 1000 stands in for the distance so that any zombie closer than that wins.
    const float dp = player ? Utilitiess::Distance(me, player->transform().position()) : 1000.0f;
    ZombieController* nearest = nullptr;
    float dz = 0.0f;
    for (auto& z : _zombies) {
      if (!z) continue;
      const float d = Utilitiess::Distance(me, z->transform().position());
      if (!nearest || d < dz) {
        nearest = z.Get();
        dz = d;
      }
    }
    const bool zombieChasesPlayer = nearest && player && nearest->_targetTransform.Get() == &player->gameObject();
    // With the zombie at 5 and the player at 8, the zombie is chosen; if that zombie is after the
    // player and the shoot range is 10, the player is chosen instead. Equal distances go to the
    // player. When neither branch applies, the previous target stays.
    if (nearest && !(dp <= dz) && !(dp < session->ShootRange() && zombieChasesPlayer)) {
      _zombieController = nearest;
      _targetTransform = &nearest->gameObject();
      _targetDistance = dz;
      // Height above the target's origin that Looking eases the aim toward: a collider centre at
      // 1.0 gives 1.2.
      _accuricyYPos = (nearest->_collider ? nearest->_collider->center.y : 1.0f) + 0.2f;
    } else if (player) {
      _zombieController.Reset();
      _targetTransform = &player->gameObject();
      _targetDistance = dp;
      _accuricyYPos = player->_collider ? player->_collider->center.y : 1.0f;
      if (_shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->_loopSound) _accuricyYPos += 0.2f;
    }
    // While patrolling, the look-at point is not moved to the target, so picking a target does not
    // by itself turn the enemy to it.
    if (!patrol && _targetTransform) SetLookatPoint(_targetTransform->transform());
  }

  const float dt = Dt();
  auto easeCollider = [&](float height, const df::Vec3& center) {
    if (!_collider) return;
    _collider->height = df::math::Lerp(_collider->height, height, 5.0f * dt);
    _collider->center = df::math::Lerp(_collider->center, center, 5.0f * dt);
  };
  auto registerSelf = [&]() {
    if (session) StayListed(*session);
  };

  switch (_enemyState) {
    case EnemyState::Idle:
      CheckSeeTarget();
      registerSelf();
      break;
    case EnemyState::PatrolIdle:
      CheckSeeTarget();
      if (lookAtDeadEnemy && _myTransform) TurnToward(*_myTransform, lookAtDeadEnemy->transform().position(), 10.0f * dt);
      registerSelf();
      break;
    case EnemyState::Patrol: {
      CheckSeeTarget();
      // CheckSeeTarget may have changed the state; going on would steer and restart a patrol that
      // has just ended.
      if (_enemyState != EnemyState::Patrol) break;
      if (_agent && _myTransform) {
        const df::Vec3 delta = _agent->nextPosition() - _myTransform->position();
        // The agent's lead over the body, split into sideways and forward parts. It is smoothed
        // over about 0.15 s: a frame of 0.015 s takes a tenth of the new value.
        const df::Vec2 local(glm::dot(_myTransform->right(), delta), glm::dot(_myTransform->forward(), delta));
        _smoothDeltaPosition = glm::mix(_smoothDeltaPosition, local, std::min(1.0f, dt / 0.15f));
        // Skipped on a near-zero frame, such as when time stands still, to avoid dividing by it.
        if (dt > 0.00001f) _velocity = _smoothDeltaPosition / dt;
        // Held between 0.5 and 1, so the walk keeps moving even when the agent slows: 0.2 plays as
        // 0.5.
        if (_animator) _animator->SetFloat("PatrolSpeed", std::clamp(glm::length(_velocity), 0.5f, 1.0f));
        if (_agent->enabled()) {
          // One unit of forward is added so that a steering target right at the body still gives a
          // direction to face, the current one.
          df::Vec3 goal = _agent->steeringTarget() + _myTransform->forward();
          goal.y = _myTransform->position().y;
          TurnToward(*_myTransform, goal, 5.0f * dt * _agent->speed);
        }
      }
      if (IsArrivedToDestination()) {
        if (_animator && _animator->GetBool("SeeEnemyDied")) {
          SeeEnemyDiedStop();
        } else {
          PatrolStart();
        }
      }
      break;
    }
    case EnemyState::TakeCover:
      Moving();
      Looking();
      Shooting();
      // Tested before arrival, so with a zombie as target the enemy calls TakeCover again near the
      // end of its path instead of settling into Covering.
      if (_zombieController && _agent && _agent->remainingDistance() < 4.0f) {
        TakeCover();
      } else if (IsArrivedToDestination()) {
        Covering();
      }
      break;
    case EnemyState::Covering:
      Looking();
      // The capsule shrinks to half height with its foot kept at 0 (0.5 - 1.0 / 2); the Aiming
      // case grows it back the same way (1.0 - 2.0 / 2). Change height and centre together.
      easeCollider(1.0f, df::Vec3(0.0f, 0.5f, 0.0f));
      break;
    case EnemyState::Covered: {
      Looking();
      const bool offered = session && _currentCoverPoint && Contains(session->CoverPoses(), _currentCoverPoint);
      if (!offered || _zombieController) {
        // Ends the wait in cover early. Any timed Aiming call is cancelled first, or it would fire
        // a second time later.
        CancelInvoke("Aiming");
        Aiming();
      }
      break;
    }
    case EnemyState::Aiming:
      Looking();
      easeCollider(2.0f, df::Vec3(0.0f, 1.0f, 0.0f));
      break;
    case EnemyState::Aimed:
      Looking();
      Shooting();
      break;
    case EnemyState::Rush: {
      Moving();
      Looking();
      Shooting();
      // A fresh point near the target whenever the current one no longer is: planning anew
      // every frame would keep the crowd agent from ever getting going. The point must see
      // the target, or a rush can end behind a barrier with neither side able to hit; and it
      // keeps a few metres off, or a rush ends in point-blank head shots.
      if (_agent && _agent->enabled() && _targetTransform) {
        const df::Vec3 target = _targetTransform->transform().position();
        const df::Vec3 destination = _agent->destination();
        const float apart = Utilitiess::Distance(destination, target);
        // The margins are wider than what RushPoint accepts on its arc (from kRushNear - 0.5, and
        // at most 1.0 past kRushFar after snapping), so a freshly drawn point is not stale at
        // once. The raycast comes last and is skipped when a cheaper test already decides.
        const bool stale = !_agent->hasPath() || apart > kRushFar + 1.5f || apart < kRushNear - 1.5f ||
                           !SeesFrom(destination, target);
        df::Vec3 point;
        // If no point is found, the agent keeps its old destination and the search repeats next
        // frame.
        if (stale && RushPoint(target, point)) _agent->SetDestination(point);
        // Walk all the way to the point; it already keeps its distance.
        _agent->stoppingDistance = 0.3f;
      }
      break;
    }
    case EnemyState::Hit:
      Looking();
      break;
    case EnemyState::HeavyWeaponEquipping:
      Moving();
      Looking();
      Shooting();
      if (IsArrivedToDestination()) HeavyWeaponEquip();
      break;
    case EnemyState::HeavyWeaponEquipped:
      if (_agent && _agent->enabled() && heavyWeapon && heavyWeapon->holdPosition) {
        // The path is set anew each frame, so the enemy stays with the hold position if the weapon
        // moves.
        _agent->ResetPath();
        _agent->SetDestination(heavyWeapon->holdPosition->transform().position());
      }
      Moving();
      Looking();
      Shooting();
      break;
    default:
      break;
  }
}

// Feeds the run animation; it does not move the body, which OnAnimatorMove does.
void EnemyController::Moving() {
  if (_animator && !_runState) {
    // Pending triggers are cleared before Run is set, or a leftover Covering or Aiming could fire
    // later and break the run.
    _animator->ResetTrigger("Run");
    _animator->ResetTrigger("Covering");
    _animator->ResetTrigger("Aiming");
    _animator->SetTrigger("Run");
  }
  if (!_agent || !_myTransform) return;
  const float dt = Dt();
  const df::Vec3 delta = _agent->nextPosition() - _myTransform->position();
  const df::Vec2 local(glm::dot(_myTransform->right(), delta), glm::dot(_myTransform->forward(), delta));
  // Same projection as in patrol, but smoothed over 0.1 s so the blend reacts sooner to changes of
  // direction.
  _smoothDeltaPosition = glm::mix(_smoothDeltaPosition, local, std::min(1.0f, dt / 0.1f));
  if (dt > 0.00001f) _velocity = _smoothDeltaPosition / dt;
  if (_animator) {
    _animator->SetFloat("X", _velocity.x);
    _animator->SetFloat("Y", _velocity.y);
  }
}

// Blends the aim, moves the aim target and turns the body to the look-at point. The upper body
// aims fully only in TakeCover, Aimed and Rush; in other states, or while the shooting lock is
// set, the weight eases back to 0.
void EnemyController::Looking() {
  const float dt = Dt();
  float goal = 0.0f;
  if (!(_shooting && _shooting->_animShootLock)) {
    switch (_enemyState) {
      case EnemyState::TakeCover:
      case EnemyState::Aimed:
      case EnemyState::Rush: goal = 1.0f; break;
      default: goal = 0.0f; break;
    }
  }
  _aimWeight = goal;
  if (_aimIK) {
    _aimIK->positionWeight = df::math::Lerp(_aimIK->positionWeight, _aimWeight, 10.0f * dt);
    if (_aimIK->target) {
      df::Transform& t = _aimIK->target->transform();
      // Eased by plain dt, ten times slower than the weight, so the aim drifts to a new height
      // over a second or more instead of snapping.
      t.SetLocalPosition(df::math::Lerp(t.localPosition(), df::Vec3(0.0f, _accuricyYPos, 0.0f), dt));
      if (_enemyState == EnemyState::HeavyWeaponEquipped && heavyWeapon && heavyWeapon->aimTransform) {
        df::Transform& aim = heavyWeapon->aimTransform->transform();
        const df::Vec3 dir = (t.position() - df::Vec3(0.0f, 0.5f, 0.0f)) - aim.position();
        // Normalising a zero vector would give NaN, so the weapon keeps its rotation when the
        // target sits on its aim point.
        if (glm::dot(dir, dir) > 1e-8f) {
          aim.SetRotation(df::math::Slerp(aim.rotation(), df::math::LookRotation(glm::normalize(dir)), 5.0f * dt));
        }
      }
    }
  }
  if (_lookatPoint && _myTransform) TurnToward(*_myTransform, _lookatPoint->transform().position(), 10.0f * dt);
}

void EnemyController::OnAnimatorMove() {
  if (!_myTransform) return;
  const float dt = Dt();
  if (_wMeleeAttacing) {
    PlayerController* player = LevelSession::FindPlayer();
    if (player && player->_wMeleeTransform) {
      df::Transform& goal = player->_wMeleeTransform->transform();
      // At 60 frames per second 30 * dt is 0.5, so each frame closes half the remaining gap.
      _myTransform->SetPosition(df::math::Lerp(_myTransform->position(), goal.position(), 30.0f * dt));
      _myTransform->SetRotation(df::math::Slerp(_myTransform->rotation(), goal.rotation(), 30.0f * dt));
    }
  }
  if (!_agent) return;
  // Outside Hit and Dead the agent leads and the body is put on its next position. In those two
  // the animation's root motion leads and the agent is told where the body went; otherwise it
  // would keep its old spot and pull the body back afterwards. Both ways pin the height to
  // _groundYPos.
  if (_enemyState != EnemyState::Hit && _enemyState != EnemyState::Dead) {
    df::Vec3 p = _agent->nextPosition();
    p.y = _groundYPos;
    _myTransform->SetPosition(p);
  } else {
    df::Vec3 p = _animator ? _animator->rootPosition() : _myTransform->position();
    p.y = _groundYPos;
    _myTransform->SetPosition(p);
    _agent->SetNextPosition(p);
  }
}

bool EnemyController::IsArrivedToDestination() const {
  if (!_agent) return false;
  // While a path is still being computed the remaining distance says nothing about the new goal.
  if (_agent->pathPending()) return false;
  // The crowd agent settles a few centimetres short and never quite at rest, so arrival
  // allows for that instead of asking for exact zeros.
  constexpr float kArrivalSlack = 0.2f;
  constexpr float kAtRest = 0.25f;
  // With a stopping distance of 0.3 the enemy counts as near from 0.5 on; it must then also have
  // no path left or be slower than kAtRest.
  if (_agent->remainingDistance() > _agent->stoppingDistance + kArrivalSlack) return false;
  return !_agent->hasPath() || glm::length(_agent->velocity()) < kAtRest;
}

// Casts from eye height at one point to chest height at the other, against scenery only, so
// characters do not block the view. The ray ends at the target, so walls behind it do not count.
bool EnemyController::SeesFrom(const df::Vec3& from, const df::Vec3& target) {
  const df::Vec3 eye = from + df::Vec3(0.0f, 1.4f, 0.0f);
  const df::Vec3 chest = target + df::Vec3(0.0f, 1.2f, 0.0f);
  const df::Vec3 d = chest - eye;
  const float length = glm::length(d);
  // Points this close count as seen, which also avoids dividing by zero below.
  if (length < 1e-3f) return true;
  df::RaycastHit hit;
  return !df::Physics::Raycast(eye, d / length, hit, length, RayMasks::kScenery);
}

// Looks first for a point between kRushNear and kRushFar that sees the target, then settles for
// one close to it. False means nothing walkable was found, and result is then untouched.
bool EnemyController::RushPoint(df::Vec3 center, df::Vec3& result) {
  // A few draws on an arc facing the rusher, so it stops short instead of running past.
  if (df::NavMeshSystem* nav = df::NavMeshSystem::Find(); nav && _myTransform) {
    df::Vec3 toMe = _myTransform->position() - center;
    toMe.y = 0.0f;
    // Measured from the z axis to match the sin and cos below: a rusher straight along +x gives 90
    // degrees, and a draw of 0 puts the probe back on +x. Standing on the centre falls back to 0.
    const float mine = glm::length(toMe) > 1e-3f ? std::atan2(toMe.x, toMe.z) : 0.0f;
    for (int i = 0; i < 8; ++i) {
      const float angle = mine + glm::radians(Rnd().Range(-70.0f, 70.0f));
      const float radius = Rnd().Range(kRushNear, kRushFar);
      const df::Vec3 probe = center + df::Vec3(std::sin(angle), 0.0f, std::cos(angle)) * radius;
      const auto hit = nav->SamplePosition(probe, 1.0f);
      if (!hit) continue;
      const float apart = Utilitiess::Distance(hit->position, center);
      // Snapping to the mesh can pull the probe inward by up to 1.0, so the distance is checked
      // again on the snapped point.
      if (apart < kRushNear - 0.5f || !SeesFrom(hit->position, center)) continue;
      result = hit->position;
      return true;
    }
  }
  // Nowhere at that distance sees the target (a narrow lane): the old way, anywhere near it.
  df::Vec3 point;
  // A separate point is needed because RandomPoint zeroes its output on failure. The first draw
  // that sees the target wins; failing that, the last one found is used, even without a view.
  bool found = false;
  for (int i = 0; i < 6; ++i) {
    // RandomPoint has already made 30 tries of its own, so a failure ends the search.
    if (!RandomPoint(center, 2.0f, point)) break;
    found = true;
    result = point;
    if (SeesFrom(point, center)) return true;
  }
  return found;
}

// Tries up to 30 probes, each in a sphere of radius range whose centre starts one unit above the
// given centre and rises by one each time. With range 2, the first lies between 1 below and 3
// above it; later ones search higher ground.
bool EnemyController::RandomPoint(df::Vec3 center, float range, df::Vec3& result) {
  if (df::NavMeshSystem* nav = df::NavMeshSystem::Find()) {
    for (int k = 1; k <= 30; ++k) {
      const df::Vec3 probe = df::Vec3(center.x, center.y + static_cast<float>(k), center.z) + Rnd().insideUnitSphere() * range;
      // Takes the first probe with walkable ground within 1.0, without checking the view;
      // RushPoint does that.
      if (auto hit = nav->SamplePosition(probe, 1.0f)) {
        result = hit->position;
        return true;
      }
    }
  }
  result = df::Vec3(0.0f);
  return false;
}
