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

DF_COMPONENT_IMPL(EnemyController)

namespace {

df::Random& Rnd() { return df::Engine::Current().random; }
float Dt() { return df::GameTime().deltaTime; }

template <class T> void AddUnique(std::vector<df::Ref<T>>& list, T* item) {
  for (auto& r : list) {
    if (r.Get() == item) return;
  }
  list.emplace_back(item);
}

template <class T> bool Contains(const std::vector<df::Ref<T>>& list, const df::Ref<T>& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T> void RemoveAll(std::vector<df::Ref<T>>& list, T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const df::Ref<T>& r) { return r.Get() == item; }),
             list.end());
}

// Turns `t` on the horizontal plane toward `point`, by `factor` of the way.
void TurnToward(df::Transform& t, const df::Vec3& point, float factor) {
  df::Vec3 dir = point - t.position();
  dir.y = 0.0f;
  if (glm::dot(dir, dir) < 1e-8f) return;
  const df::Quat goal = df::math::LookRotation(glm::normalize(dir));
  t.SetRotation(factor >= 1.0f ? goal : df::math::Slerp(t.rotation(), goal, factor));
}


}  // namespace

// ---- set-up ---------------------------------------------------------------------------

void EnemyController::Setup() {
  if (_enemySetup) {
    df::Transform& holder = _enemySetup->transform();
    if (df::Transform* c = holder.ChildOrNull(0)) _lookatPoint = &c->gameObject();
    if (df::Transform* c = holder.ChildOrNull(1)) _shootTrigger = &c->gameObject();
    if (df::Transform* c = holder.ChildOrNull(2)) _deathTrigger = &c->gameObject();
  }
  if (_deathTrigger) _deathTrigger->SetActive(false);

  _animator = GetComponentInChildren<df::Animator>(true);
  _shooting = GetComponent<::Shooting>();
  if (_shooting) {
    _shooting->_enemyController = this;
    _shooting->Setup();
  }
  _enemySkin = GetComponent<EnemySkin>();
  if (_enemySkin) {
    _enemySkin->Setup();
    if (outline && _enemySkin->skinRenderer) {
      auto& renderers = outline->renderers;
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

  if (_lookatPoint) _lookatPoint->transform().SetParent(nullptr, true);
  _myTransform = &transform();
  setItUp = true;
  ResetChar();
}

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

void EnemyController::SetLookatPoint(df::Transform& target) {
  if (!_lookatPoint) return;
  df::Transform& p = _lookatPoint->transform();
  if (p.parent() != &target) p.SetParent(&target, false);
  p.SetLocalPosition(df::Vec3(0.0f));
}

// ---- frame ----------------------------------------------------------------------------

void EnemyController::Update() {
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
      if (on && !outline->enabled() && patrol && session) session->PlaySFX(SoundId::TargetLocked, 1.0f);
    }
    outline->SetEnabled(on);
  }

  // Target: the nearest zombie in sight range, unless the player is nearer or is the one the
  // zombie is after while within shooting range.
  if (session && _myTransform) {
    const df::Vec3 me = _myTransform->position();
    for (auto& z : session->Zombies()) {
      if (!z) continue;
      if (Utilitiess::Distance(me, z->transform().position()) <= _targetSeeRange) {
        AddUnique(_zombies, z.Get());
      } else {
        RemoveAll(_zombies, z.Get());
      }
    }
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
    if (nearest && !(dp <= dz) && !(dp < session->ShootRange() && zombieChasesPlayer)) {
      _zombieController = nearest;
      _targetTransform = &nearest->gameObject();
      _targetDistance = dz;
      _accuricyYPos = (nearest->_collider ? nearest->_collider->center.y : 1.0f) + 0.2f;
    } else if (player) {
      _zombieController.Reset();
      _targetTransform = &player->gameObject();
      _targetDistance = dp;
      _accuricyYPos = player->_collider ? player->_collider->center.y : 1.0f;
      if (_shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->_loopSound) _accuricyYPos += 0.2f;
    }
    if (!patrol && _targetTransform) SetLookatPoint(_targetTransform->transform());
  }

  const float dt = Dt();
  auto easeCollider = [&](float height, const df::Vec3& center) {
    if (!_collider) return;
    _collider->height = df::math::Lerp(_collider->height, height, 5.0f * dt);
    _collider->center = df::math::Lerp(_collider->center, center, 5.0f * dt);
  };
  auto registerSelf = [&]() {
    if (session) AddUnique(session->Enemies(), this);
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
      if (_enemyState != EnemyState::Patrol) break;
      if (_agent && _myTransform) {
        const df::Vec3 delta = _agent->nextPosition() - _myTransform->position();
        const df::Vec2 local(glm::dot(_myTransform->right(), delta), glm::dot(_myTransform->forward(), delta));
        _smoothDeltaPosition = glm::mix(_smoothDeltaPosition, local, std::min(1.0f, dt / 0.15f));
        if (dt > 0.00001f) _velocity = _smoothDeltaPosition / dt;
        if (_animator) _animator->SetFloat("PatrolSpeed", std::clamp(glm::length(_velocity), 0.5f, 1.0f));
        if (_agent->enabled()) {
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
      if (_zombieController && _agent && _agent->remainingDistance() < 4.0f) {
        TakeCover();
      } else if (IsArrivedToDestination()) {
        Covering();
      }
      break;
    case EnemyState::Covering:
      Looking();
      easeCollider(1.0f, df::Vec3(0.0f, 0.5f, 0.0f));
      break;
    case EnemyState::Covered: {
      Looking();
      const bool offered = session && _currentCoverPoint && Contains(session->CoverPoses(), _currentCoverPoint);
      if (!offered || _zombieController) {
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
      // the target, or a rush can end behind a barrier with neither side able to hit.
      if (_agent && _agent->enabled() && _targetTransform) {
        const df::Vec3 target = _targetTransform->transform().position();
        const df::Vec3 destination = _agent->destination();
        const bool stale = !_agent->hasPath() || Utilitiess::Distance(destination, target) > 2.0f ||
                           !SeesFrom(destination, target);
        df::Vec3 point;
        if (stale && RushPoint(target, 2.0f, point)) _agent->SetDestination(point);
        // Standing where the target cannot be seen, walk all the way to the point.
        _agent->stoppingDistance = SeesFrom(_myTransform->position(), target) ? kRushStop : 0.3f;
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

void EnemyController::Moving() {
  if (_animator && !_runState) {
    _animator->ResetTrigger("Run");
    _animator->ResetTrigger("Covering");
    _animator->ResetTrigger("Aiming");
    _animator->SetTrigger("Run");
  }
  if (!_agent || !_myTransform) return;
  const float dt = Dt();
  const df::Vec3 delta = _agent->nextPosition() - _myTransform->position();
  const df::Vec2 local(glm::dot(_myTransform->right(), delta), glm::dot(_myTransform->forward(), delta));
  _smoothDeltaPosition = glm::mix(_smoothDeltaPosition, local, std::min(1.0f, dt / 0.1f));
  if (dt > 0.00001f) _velocity = _smoothDeltaPosition / dt;
  if (_animator) {
    _animator->SetFloat("X", _velocity.x);
    _animator->SetFloat("Y", _velocity.y);
  }
}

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
      t.SetLocalPosition(df::math::Lerp(t.localPosition(), df::Vec3(0.0f, _accuricyYPos, 0.0f), dt));
      if (_enemyState == EnemyState::HeavyWeaponEquipped && heavyWeapon && heavyWeapon->aimTransform) {
        df::Transform& aim = heavyWeapon->aimTransform->transform();
        const df::Vec3 dir = (t.position() - df::Vec3(0.0f, 0.5f, 0.0f)) - aim.position();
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
      _myTransform->SetPosition(df::math::Lerp(_myTransform->position(), goal.position(), 30.0f * dt));
      _myTransform->SetRotation(df::math::Slerp(_myTransform->rotation(), goal.rotation(), 30.0f * dt));
    }
  }
  if (!_agent) return;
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
  if (_agent->pathPending()) return false;
  // The crowd agent settles a few centimetres short and never quite at rest, so arrival
  // allows for that instead of asking for exact zeros.
  constexpr float kArrivalSlack = 0.2f;
  constexpr float kAtRest = 0.25f;
  if (_agent->remainingDistance() > _agent->stoppingDistance + kArrivalSlack) return false;
  return !_agent->hasPath() || glm::length(_agent->velocity()) < kAtRest;
}

bool EnemyController::SeesFrom(const df::Vec3& from, const df::Vec3& target) {
  const df::Vec3 eye = from + df::Vec3(0.0f, 1.4f, 0.0f);
  const df::Vec3 chest = target + df::Vec3(0.0f, 1.2f, 0.0f);
  const df::Vec3 d = chest - eye;
  const float length = glm::length(d);
  if (length < 1e-3f) return true;
  df::RaycastHit hit;
  return !df::Physics::Raycast(eye, d / length, hit, length, RayMasks::kScenery);
}

bool EnemyController::RushPoint(df::Vec3 center, float range, df::Vec3& result) {
  // A few draws for a point in sight of the target; failing that, any point near it.
  df::Vec3 point;
  bool found = false;
  for (int i = 0; i < 6; ++i) {
    if (!RandomPoint(center, range, point)) break;
    found = true;
    result = point;
    if (SeesFrom(point, center)) return true;
  }
  return found;
}

bool EnemyController::RandomPoint(df::Vec3 center, float range, df::Vec3& result) {
  if (df::NavMeshSystem* nav = df::NavMeshSystem::Find()) {
    for (int k = 1; k <= 30; ++k) {
      const df::Vec3 probe = df::Vec3(center.x, center.y + static_cast<float>(k), center.z) + Rnd().insideUnitSphere() * range;
      if (auto hit = nav->SamplePosition(probe, 1.0f)) {
        result = hit->position;
        return true;
      }
    }
  }
  result = df::Vec3(0.0f);
  return false;
}

// ---- transitions ----------------------------------------------------------------------

void EnemyController::PatrolStart() {
  if (!patrol) return;
  if (_agent && !_agent->enabled()) _agent->speed = 0.0f;
  _enemyState = EnemyState::PatrolIdle;
  if (_animator) {
    _animator->SetBool("Patrol", false);
    _animator->SetBool("PatrolHand", !search);
  }
  CancelInvoke("Patroling");
  const int points = static_cast<int>(_searchPoints.size());
  float delay;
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
  if (search && searchCount < points) {
    int next = 0;
    if (searchCount > 0) {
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
  if (count <= 1) return;  // a route of one point never walks
  if (randomWayPoints) {
    int next;
    do {
      next = Rnd().Range(0, count);
    } while (next == wayPointIndex);
    wayPointIndex = next;
  } else {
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

void EnemyController::CancelPatrol() {
  _enemyState = EnemyState::Idle;
  CancelInvoke("Patroling");
  patrol = false;
  search = false;
  if (_animator) {
    _animator->SetBool("Patrol", false);
    _animator->SetBool("PatrolHand", false);
    _animator->SetBool("PatrolSearch", false);
    _animator->SetBool("SeeEnemyDied", false);
  }
  if (_agent) _agent->ResetPath();
}

void EnemyController::TargetSeen() {
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  const bool stealth = player && player->stealthMode;
  if (stealth) Invoke("ShootImmediate", 0.5f);
  if (fv) fv->SetActive(false);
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

void EnemyController::PrepeareBehaviour() {
  if (_targetTransform && _myTransform) TurnToward(*_myTransform, _targetTransform->transform().position(), 1.0f);
  if (!heavyWeapon) {
    LevelSession* session = LevelSession::Current();
    if (session) {
      for (auto& hw : session->HeavyWeapons()) {
        if (hw && !hw->equipped) {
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
  if (_enemyState == EnemyState::Aimed && _animator) _animator->SetTrigger("Run");
  _enemyState = EnemyState::TakeCover;
}

void EnemyController::Covering() {
  LevelSession* session = LevelSession::Current();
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
  if (cp && cp->_dontCover) {
    fireRatePaternValue = 30;
    onlyAim = true;
    Aiming();
  } else if (_animator) {
    _animator->SetTrigger("Covering");
  }
  if (_animator) _animator->ResetTrigger("Run");
}

void EnemyController::Covered() {
  _enemyState = EnemyState::Covered;
  if (_animator) _animator->ResetTrigger("Covering");
  if (_collider) {
    _collider->height = 1.0f;
    _collider->center = df::Vec3(0.0f, 0.5f, 0.0f);
  }
  if (Rnd().Range(0, 10) == 0) {
    // Grenade throw from cover.
    LevelSession* session = LevelSession::Current();
    const Stage* stage = session ? session->CurrentStage() : nullptr;
    if (stage && stage->enemiesHasGrenade && !_noGrenade && _targetDistance > 6.0f && _targetTransform && _shooting &&
        _myTransform) {
      const df::Vec3 to = _targetTransform->transform().position() - _myTransform->position();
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
        Rush();
        PrepeareBehaviour();
        return;
      }
    }
  }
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
    _agent->stoppingDistance = Rnd().Range(2.0f, 5.0f);
    _agent->SetDestination(_searchPoints[0]);
  }
}

void EnemyController::SeeEnemyDiedStop() {
  if (_animator) _animator->SetBool("SeeEnemyDied", false);
  searchCount += 1;
  PatrolStart();
}

// ---- perception and cover ---------------------------------------------------------------

bool EnemyController::SightRay() const {
  if (!_shooting || !_shooting->_headTransform || !_targetTransform) return false;
  const df::Vec3 head = _shooting->_headTransform->transform().position();
  float centre = 1.0f;
  if (_zombieController) {
    if (_zombieController->_collider) centre = _zombieController->_collider->center.y;
  } else if (PlayerController* p = LevelSession::FindPlayer(); p && p->_collider) {
    centre = p->_collider->center.y;
  }
  const df::Vec3 dir = _targetTransform->transform().position() + df::Vec3(0.0f, centre, 0.0f) - head;
  if (glm::dot(dir, dir) < 1e-8f) return false;
  df::RaycastHit hit;
  return df::Physics::Raycast(head, glm::normalize(dir), hit, df::Physics::kInfinity, RayMasks::kSight) &&
         hit.transform == &_targetTransform->transform();
}

bool EnemyController::InViewCone() const {
  PlayerController* p = LevelSession::FindPlayer();
  if (!_shooting || !_shooting->_headTransform || !p) return false;
  df::Transform& head = _shooting->_headTransform->transform();
  return df::math::Angle(head.forward(), p->transform().position() - head.position()) <= 60.0f;
}

void EnemyController::CheckSeeTarget() {
  LevelSession* session = LevelSession::Current();
  if (_pasif || !session || !session->PlayerHasMoved() || _wMeleeAttacing) return;
  if (_enemyOffScreenIndicator && !_enemyOffScreenIndicator->isInShootingscreen) return;
  if (session->ThereIsNoise()) {
    if (patrol && angleSeeDedect) return;
    if (patrol) CancelPatrol();
    TargetSeen();
    return;
  }
  CheckDeadEnemies();
  if (!_angleSee) {
    if (_targetDistance > _targetSeeRange) return;
    // Spotted by closeness: the patrol ends as with a confirmed sighting, or the enemy would
    // go on looking at its patrol point while it fights.
    if (patrol) CancelPatrol();
    TargetSeen();
    return;
  }
  if (!InViewCone() || _targetDistance > _targetSeeRange || !SightRay()) return;
  if (patrol) {
    if (!angleSeeDedect) {
      angleSeeDedect = true;
      Invoke("AngleSee", 0.75f);
    }
    return;
  }
  TargetSeen();
}

void EnemyController::AngleSee() {
  if (_enemyState != EnemyState::Hit && _enemyState != EnemyState::Dead && !_wMeleeAttacing && InViewCone() &&
      _targetDistance <= _targetSeeRange && SightRay()) {
    UnlemIndicator(1);
    CancelPatrol();
    TargetSeen();
    return;
  }
  angleSeeDedect = false;
}

void EnemyController::CheckDeadEnemies() {
  LevelSession* session = LevelSession::Current();
  if (!patrol || !session || !_myTransform) return;
  const df::Vec3 me = _myTransform->position();
  df::Transform* head = _shooting && _shooting->_headTransform ? &_shooting->_headTransform->transform() : nullptr;
  const std::uint32_t bodyMask = RayMasks::kDeadBodySight;
  for (size_t i = 0; i < session->DeadEnemies().size(); ++i) {
    EnemyController* b = session->DeadEnemies()[i].Get();
    if (!b) continue;
    if (std::find(seeDiedEnemies.begin(), seeDiedEnemies.end(), &b->gameObject()) != seeDiedEnemies.end()) continue;
    const bool onScreen = !b->_enemyOffScreenIndicator || b->_enemyOffScreenIndicator->isInShootingscreen;
    const float d = Utilitiess::Distance(me, b->transform().position());
    bool found = d < 4.0f && onScreen;
    if (!found && head && onScreen && d <= _targetSeeRange && b->_deathTrigger &&
        df::math::Angle(head->forward(), b->transform().position() - head->position()) <= 60.0f) {
      const df::Vec3 dir = b->_deathTrigger->transform().position() + df::Vec3(0.0f, 0.25f, 0.0f) - head->position();
      df::RaycastHit hit;
      found = glm::dot(dir, dir) > 1e-8f &&
              df::Physics::Raycast(head->position(), glm::normalize(dir), hit, df::Physics::kInfinity, bodyMask) &&
              hit.collider && &hit.collider->gameObject() == b->_deathTrigger.Get();
    }
    if (found) {
      DeadEnemyDetected(static_cast<int>(i));
      return;
    }
  }
}

void EnemyController::DeadEnemyDetected(int index) {
  LevelSession* session = LevelSession::Current();
  if (!session || index < 0 || index >= static_cast<int>(session->DeadEnemies().size())) return;
  EnemyController* b = session->DeadEnemies()[static_cast<size_t>(index)].Get();
  if (!b) return;
  seeDiedEnemies.emplace_back(&b->gameObject());
  search = true;
  randomWayPoints = true;
  lookAtDeadEnemy = &b->gameObject();
  searchCount = 0;
  _searchPoints.clear();
  _searchPoints.push_back(b->transform().position());
  PlayerController* player = LevelSession::FindPlayer();
  df::NavMeshSystem* nav = df::NavMeshSystem::Find();
  // Without a mesh to sample there are no extra search points; the body alone is searched.
  if (nav && player) {
    for (int attempt = 0; _searchPoints.size() < 4 && attempt < 100; ++attempt) {
      const df::Vec3 probe = player->transform().position() + df::Vec3(0, 1, 0) + Rnd().insideUnitSphere() * 5.0f;
      if (auto hit = nav->SamplePosition(probe, df::Physics::kInfinity)) _searchPoints.push_back(hit->position);
    }
  }
  for (auto& wp : b->_wayPoints) _wayPoints.push_back(wp);
  const float toBody = b->_deathTrigger && _myTransform
                           ? Utilitiess::Distance(_myTransform->position(), b->_deathTrigger->transform().position())
                           : 0.0f;
  SeeEnemyDied(toBody > 8.0f);
}

void EnemyController::SeeEnemyDied(bool runToEnemy) {
  (void)runToEnemy;  // the search has already begun when the choice comes; it simply goes on
  UnlemIndicator(0);
  _enemyState = EnemyState::PatrolIdle;
  LevelSession* session = LevelSession::Current();
  const float v = Utilitiess::CalculateVolume(_targetDistance);
  if (seeDiedEnemies.size() <= 1 && session) session->EnemySpeech(7, v);
  if (session) session->PlaySFX(SoundId::DeadComradeFound, v);
  if (_animator) {
    _animator->SetBool("Patrol", false);
    _animator->SetBool("PatrolHand", false);
  }
  if (_agent && _agent->enabled()) _agent->ResetPath();
  if (_animator) _animator->SetBool("PatrolSearch", true);
  PatrolStart();
  if (!dontActivateStealthMusicWhenSeeDeadEnemy && session) session->PlayStealthMusic();
}

void EnemyController::UnlemIndicator(int colorIndex) {
  LevelSession* session = LevelSession::Current();
  GameUIManager* ui = session ? session->Hud() : nullptr;
  if (!ui) return;
  df::Transform* head = _shooting && _shooting->_headTransform ? &_shooting->_headTransform->transform() : _myTransform;
  ui->ShowUnlem(colorIndex, head);
}

df::GameObject* EnemyController::GetCoverPoint() {
  if (_preDefinedCoverPoint) return _preDefinedCoverPoint.Get();
  LevelSession* session = LevelSession::Current();
  if (!session) return nullptr;
  auto& poses = session->CoverPoses();
  const int n = static_cast<int>(poses.size());
  for (int i = 0; i < n; ++i) std::swap(poses[static_cast<size_t>(i)], poses[static_cast<size_t>(Rnd().Range(i, n))]);
  for (auto& p : poses) {
    if (!p) continue;
    if (p->tag != CoverPoint::kFreeTag || !p->activeInHierarchy()) continue;
    if (std::fabs(p->transform().position().y - _groundYPos) > 1.0f) continue;
    return p.Get();
  }
  return nullptr;
}

// ---- combat -------------------------------------------------------------------------

void EnemyController::GetHit(float damage, df::Vec3 hitPos, bool heavyHit, bool grenade, bool groke, bool headShot) {
  if (_enemyState == EnemyState::Dead || (_enemyState == EnemyState::Hit && !grenade)) return;
  const EnemyState entry = _enemyState;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  GlobalVars* gv = globals::Vars();
  shootLock = false;
  if (!firePaternStarted) StartCoroutine(FirePatern());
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
  if (_collider) {
    _collider->height = 2.0f;
    _collider->center = df::Vec3(0.0f, 1.0f, 0.0f);
  }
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
    df::GameObject& fx = *session->EnemyBloodFX();
    fx.SetActive(false);
    fx.transform().SetPosition(hitPos);
    fx.SetActive(true);
  }
  if (player && _myTransform) TurnToward(*_myTransform, player->transform().position(), 1.0f);
  if (_aimIK) _aimIK->positionWeight = 0.0f;
  if (_shooting) _shooting->ShootEnd();
  int h = Rnd().Range(0, 4);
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
  CancelInvoke("HitEnd");
  const DynamicConfig* dyn = gv && gv->gameConfig ? &gv->gameConfig->dynamicConfig : nullptr;
  if (session && dyn) {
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
  if (stealth) {
    taken = _health;
    CancelInvoke("Patroling");
    patrol = false;
    search = false;
    if (_animator) {
      _animator->SetBool("Patrol", false);
      _animator->SetBool("PatrolHand", false);
      _animator->SetBool("PatrolSearch", false);
      _animator->SetBool("SeeEnemyDied", false);
    }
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
  _deathIndex = entry == EnemyState::Covered ? 0 : Rnd().Range(1, 9);
  float delay = 0.25f;
  if (heavyHit) {
    _deathIndex = 9;
    delay = 0.0f;
  } else if (headShot) {
    _deathIndex = Rnd().Range(4, 8);
    delay = 0.0f;
  }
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
  GlobalVars* gv = globals::Vars();
  if (session && gv && gv->gameConfig) {
    session->AddCoins(CoinCounter::targetKill, gv->gameConfig->dynamicConfig.EnemyDeadCC);
    if (session) session->UpdateCoinCount();
  }
  EnemyDeath();
}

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

void EnemyController::EnemyDeath() {
  if (_enemyState == EnemyState::Dead) return;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  if (heavyWeapon) {
    heavyWeapon->equipped = false;
    heavyWeapon.Reset();
  }
  if (_currentCoverPoint) _currentCoverPoint->tag = CoverPoint::kFreeTag;
  if (session) session->EnemyStopTalking();
  CancelInvoke();
  _enemyState = EnemyState::Dead;
  if (player && player->stealthMode && session) session->PlayStealthMusic();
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
  std::vector<df::BoxCollider*> boxes;
  gameObject().GetComponentsInChildren<df::BoxCollider>(boxes, true);
  for (auto* b : boxes) b->SetEnabled(false);
  _zombies.clear();
  if (session) {
    RemoveAll(session->Enemies(), this);
    AddUnique(session->DeadEnemies(), this);
  }
  if (player) RemoveAll(player->_enemies, this);
  if (_deathTrigger) {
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
  if (session) session->CheckStageEnd(_spawnEnemyType, false);
  if (ragdollTrigger) ragdollTrigger->SetActive(true);
  if (_wMeleeAttacing) Invoke("WMeleeAttacingFalse", 0.5f);
}

df::Routine EnemyController::HideBody(df::Ref<df::GameObject> body, float delay) {
  // The body stays a while, then goes; the death trigger stays for the dead-body search.
  co_await df::WaitSeconds(delay);
  if (body) body->SetActive(false);
}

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
  _shooting->ShootRAY(_targetTransform ? &_targetTransform->transform() : nullptr);
  SetAccuricy();
}

void EnemyController::Shooting() {
  if (!_shooting) return;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  const float range = session ? session->ShootRange() : 10.0f;
  const bool playerAlive = !(player && player->_death);
  if (_targetDistance < range && _canFire && playerAlive && !_groke && !globals::SlowMotion() && !shootLock) {
    _shooting->ShootingCheck();
  } else {
    _shooting->ShootEnd();
  }
}

df::Routine EnemyController::FirePatern() {
  firePaternStarted = true;
  while (true) {
    _canFire = Rnd().Range(0, 100) < fireRatePaternValue;
    co_await df::WaitSeconds(0.2);
    if (_enemyState == EnemyState::Dead) break;
  }
}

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
  const bool automatic = _shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->_loopSound;
  const float x = automatic ? Rnd().Range(-0.5f * d, 0.5f * d) : Rnd().Range(-0.09f * d, 0.09f * d);
  const float y = automatic ? Rnd().Range(-0.03f * d, 0.06f * d) : Rnd().Range(-0.01f * d, 0.02f * d);
  df::Engine::Current().tweens.Move(*_aimIK->target, df::Vec3(x, y + _accuricyYPos, 0.0f), 1.0f, true);
}
