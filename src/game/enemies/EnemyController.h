#pragma once
// An armed enemy: set-up, the EnemyState machine, navigation by a planning-only agent, patrol
// and search walks, perception and cover choice, firing, hits and death.
#include <string>
#include <vector>

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Outline.h"
#include "game/core/GameEnums.h"
#include "game/enemies/EnemyState.h"
#include "game/level/NearList.h"

class EventingScript;
class EnemyOffScreenIndicator;
class DeactivateMe;
class ZombieController;
class Shooting;
class EnemySkin;
class CoinHit;
class HeavyWeapon;
class FOVScript;
class LevelSession;

class EnemyController : public df::Component {
  DF_COMPONENT(EnemyController)
 public:
  df::Ref<df::GameObject> _enemySetup;  // children 0, 1, 2: look-at point, shoot trigger, death trigger
  bool _pasif = false;
  bool _noGrenade = false;
  SpawnEnemyType _spawnEnemyType = SpawnEnemyType::enemy;
  std::vector<df::Ref<EventingScript>> _eventingScripts;
  float _targetSeeRange = 14.0f;
  df::Ref<df::CapsuleCollider> _collider;
  df::Ref<df::GameObject> _shootTrigger;
  df::Ref<df::GameObject> _deathTrigger;
  df::Ref<df::GameObject> _lookatPoint;
  df::Ref<EnemyOffScreenIndicator> _enemyOffScreenIndicator;
  df::Ref<df::Outline> outline;
  df::Ref<DeactivateMe> deactivateMe;
  float deactivateDelay = 3.0f;
  df::Ref<df::GameObject> ragdollTrigger;
  std::vector<df::Ref<ZombieController>> _zombies;
  df::Ref<ZombieController> _zombieController;
  df::Ref<df::GameObject> _targetTransform;
  float _targetDistance = 0.0f;
  float _accuricyYPos = 0.0f;
  df::Ref<df::GameObject> _preDefinedCoverPoint;
  bool _angleSee = false;
  std::vector<df::Ref<df::GameObject>> _wayPoints;
  std::vector<df::Vec3> _searchPoints;
  df::Ref<df::GameObject> _currentCoverPoint;
  bool onlyAim = false;
  df::Ref<df::Animator> _animator;
  df::Ref<df::NavMeshAgent> _agent;
  df::Vec2 _smoothDeltaPosition{0.0f};
  df::Vec2 _velocity{0.0f};
  df::Ref<::Shooting> _shooting;
  df::Ref<EnemySkin> _enemySkin;
  df::Ref<df::AimIK> _aimIK;
  float _aimWeight = 0.0f;
  df::Ref<df::Ragdoll> ragdoll;
  bool _canFire = false;
  float _health = 100.0f;
  EnemyState _enemyState = EnemyState::Idle;
  int _deathIndex = 0;
  bool _grenadeHit = false;
  df::Transform* _myTransform = nullptr;
  df::Ref<CoinHit> _coinHit;
  bool _groke = false;
  bool _runState = false;
  bool _wMeleeAttacing = false;
  float _groundYPos = 0.0f;
  df::Ref<HeavyWeapon> heavyWeapon;
  int fireRatePaternValue = 50;
  bool _spawnedEnemy = false;
  bool shootLock = true;
  bool firePaternStarted = false;
  bool patrol = false;
  bool search = false;
  std::vector<df::Ref<df::GameObject>> seeDiedEnemies;
  bool dontActivateStealthMusicWhenSeeDeadEnemy = false;
  df::Ref<df::GameObject> lookAtDeadEnemy;
  bool randomWayPoints = false;
  int wayPointIndex = 0;
  int searchPointIndex = 0;
  int searchCount = 0;
  int wayPointMinusPlus = 1;
  bool angleSeeDedect = false;
  bool setItUp = false;
  df::Ref<df::GameObject> fv;
  df::Ref<FOVScript> fovScript;

  template <class V> void Fields(V& v) {
    v("_enemySetup", _enemySetup);
    v("outline", outline);
    v("deactivateMe", deactivateMe);
    v("deactivateDelay", deactivateDelay);
    v("ragdollTrigger", ragdollTrigger);
    v("ragdoll", ragdoll);
    v("fv", fv);
    v("fovScript", fovScript);
  }
  template <class V> void Handlers(V& v) {
    v("Setup", &EnemyController::Setup);
    v("TakeCover", &EnemyController::TakeCover);
    v("Rush", &EnemyController::Rush);
    v("Covering", &EnemyController::Covering);
    v("Aiming", &EnemyController::Aiming);
    v("Patroling", &EnemyController::Patroling);
    v("HitEnd", &EnemyController::HitEnd);
    v("ShootLockFalse", &EnemyController::ShootLockFalse);
    v("AngleSee", &EnemyController::AngleSee);
    v("ShootImmediate", &EnemyController::ShootImmediate);
    v("CancelGroke", &EnemyController::CancelGroke);
    v("WMeleeAttacingFalse", &EnemyController::WMeleeAttacingFalse);
    v("CapacityDowner", &EnemyController::CapacityDowner);
    v("EnemyDeath", &EnemyController::EnemyDeath);
    v("RaggdolEnemy", &EnemyController::RaggdolEnemy);
  }

  // Set-up and state machine.
  void Setup();
  void ResetChar();
  void SetLookatPoint(df::Transform& target);
  void PatrolStart();
  void Patroling();
  void CancelPatrol();
  // The patrol's invoke, flags and animator parameters off; state and path left as they are.
  void StopPatrolling();
  void TargetSeen();
  void PrepeareBehaviour();
  void HeavyWeaponEquipping();
  void HeavyWeaponEquip();
  void TakeCover();
  void Covering();
  void Covered();
  void Aiming();
  void Aimed();
  void Rush();
  void SeeEnemyDiedStart();
  void SeeEnemyDiedStop();
  bool IsArrivedToDestination() const;
  bool RandomPoint(df::Vec3 center, float range, df::Vec3& result);
  // A rush destination in sight of `center` (the target), kRushNear..kRushFar from it on the
  // rusher's own side; failing that, any point RandomPoint finds near it.
  bool RushPoint(df::Vec3 center, df::Vec3& result);
  // Whether scenery leaves a line from a character standing at `from` to one at `target`.
  static bool SeesFrom(const df::Vec3& from, const df::Vec3& target);
  static constexpr float kRushStop = 3.0f;
  // A rush ends this far from its target: close enough to press, not so close that every
  // shot lands (under 3 m) or kills outright as a head shot (under 2 m).
  static constexpr float kRushNear = 4.0f;
  static constexpr float kRushFar = 6.0f;

  // Perception and cover.
  void CheckSeeTarget();
  void AngleSee();
  void CheckDeadEnemies();
  void DeadEnemyDetected(int index);
  void SeeEnemyDied(bool runToEnemy);
  void UnlemIndicator(int colorIndex);
  df::GameObject* GetCoverPoint();

  // Combat, hits and death.
  void GetHit(float damage, df::Vec3 hitPos, bool heavyHit, bool grenade, bool groke, bool headShot);
  void WeaponMeleeStarted(const std::string& animTrigger, const df::AnimationClip* clip, float animSpeed);
  void EnemyDeath();
  void ZombieEating(float angle);
  void RaggdolEnemy();
  void CapacityDowner();
  void Shooting();
  df::Routine FirePatern();
  void ShootImmediate();
  void ShootLockFalse();
  void CancelGroke();
  void WMeleeAttacingFalse();
  void HitEnd();
  void SetAccuricy();

  void Moving();
  void Looking();

  void Update() override;
  void OnAnimatorMove() override;

 private:
  // Puts the enemy on the session's enemy list unless it is there already.
  void StayListed(LevelSession& session);
  bool SightRay() const;
  bool InViewCone() const;
  df::Routine HideBody(df::Ref<df::GameObject> body, float delay);

  // Where the enemy stood on the session's enemy list when last looked up: patrolling enemies
  // check the list every frame, and a scan each would cost a crowd the square of its size.
  std::size_t _enemiesListHint = 0;
  NearListScratch _nearScratch;  // keeps the zombies-in-range pass from allocating
};
