#pragma once
// A zombie: wakes on noise or proximity, chooses its prey (player, nearest armed enemy or a
// live grenade), follows by root motion along navigation paths, attacks and eats, reacts to
// hits (boss lives, fat boss charge) and dies.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "game/audio/SoundId.h"
#include "game/core/GameEnums.h"
#include "game/zombies/BossZombieLives.h"
#include "game/zombies/ZombieState.h"

class EventingScript;
class ZombieDamageController;
class ZombieOffScreenIndicator;
class DeactivateMe;
class EnemyController;
class CoinHit;

class ZombieController : public df::Component {
  DF_COMPONENT(ZombieController)
 public:
  bool boss = false;
  bool fatBoss = false;
  bool fatbossRush = false;
  SpawnEnemyType _spawnEnemyType = SpawnEnemyType::zombie;
  std::vector<df::Ref<EventingScript>> _eventingScripts;
  ZombieState _zombieState = ZombieState::idle;
  ZombieBehaviour zombieBehaviour = ZombieBehaviour::random;
  df::Ref<df::GameObject> _zombiSkinsHolder;
  df::Ref<df::GameObject> _zombiBossSkinsHolder;
  std::vector<df::Ref<df::GameObject>> eatChecks;
  std::vector<df::Ref<df::MeshRenderer>> _zombiSkins;
  std::vector<df::Ref<df::MeshRenderer>> _zombiBossSkins;
  df::Ref<df::CapsuleCollider> _collider;
  df::Ref<df::Animator> _animator;
  df::Ref<df::Outline> outline;
  std::vector<df::ClipRef> _idleAnimationClips;
  std::vector<df::ClipRef> _walkAnimationClips;
  std::vector<df::ClipRef> _runAnimationClips;
  // The engine's animator carries the clip-slot overrides itself.
  df::Ref<df::Animator> _animatorOverrideController;
  df::Ref<df::NavMeshAgent> _agent;
  df::NavMeshPath _pathToPlayer;  // kept, so planning again reuses its room
  df::Ref<ZombieDamageController> _damageController;
  df::Ref<ZombieOffScreenIndicator> _zombieOffScreenIndicator;
  df::Ref<DeactivateMe> deactivateMe;
  float deactivateDelay = 3.0f;
  df::Ref<EnemyController> _enemyController;
  df::Ref<df::GameObject> _targetTransform;
  float _targetDistance = 0.0f;
  bool dontStartMusic = false;
  float _maxSpeed = 1.8f;
  float _targetSeeRange = 0.0f;
  float _attackRange = 1.5f;
  float _groundYPos = 0.0f;
  float _health = 100.0f;
  float _healthStarted = 100.0f;
  int _lifeCount = 0;
  std::vector<BossZombieLives> _lives;
  df::Transform* _myTransform = nullptr;
  bool _hit = false;
  bool _attackLock = false;
  df::Ref<CoinHit> _coinHit;
  bool _spawnedZombie = false;

  template <class V> void Fields(V& v) {
    v("_zombiSkinsHolder", _zombiSkinsHolder);
    v("_zombiBossSkinsHolder", _zombiBossSkinsHolder);
    v("eatChecks", eatChecks);
    v("outline", outline);
    v("_idleAnimationClips", _idleAnimationClips);
    v("_walkAnimationClips", _walkAnimationClips);
    v("_runAnimationClips", _runAnimationClips);
    v("deactivateMe", deactivateMe);
    v("deactivateDelay", deactivateDelay);
    v("_maxSpeed", _maxSpeed);
    v("_attackRange", _attackRange);
  }
  template <class V> void Handlers(V& v) {
    v("SetZombieSkin", &ZombieController::SetZombieSkin);
    v("CalculatePathToPlayer", &ZombieController::CalculatePathToPlayer);
    v("CheckAttackDistanceForEating", &ZombieController::CheckAttackDistanceForEating);
    v("HitEnd", &ZombieController::HitEnd);
    v("FatbossRushCanGetHit", &ZombieController::FatbossRushCanGetHit);
    v("Eat", &ZombieController::Eat);
    v("EatCollider", &ZombieController::EatCollider);
    v("HitState", &ZombieController::HitState);
    v("EatPlayer", &ZombieController::EatPlayer);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnAnimatorMove() override;

  void ResetZombie();
  void SetZombieSkin();
  void ListenEnemy();
  void ZombieSaw();
  void CalculatePathToPlayer();
  void CheckCloserEnemy();
  void Attack();
  void AttackState();
  void EatPlayer();
  void CheckAttackDistanceForEating();
  void SetIdleAnimations(const std::string& animName);
  void SetWalkAnimations(const std::string& animName);
  void SetRunAnimations(const std::string& animName);
  void RushState();
  void StandingState();
  void HitState();
  void Eat();
  void EatCollider();
  void HitEnd();
  void FatbossRushCanGetHit();
  void SetAnimatorState(const std::string& animName, const df::AnimationClip* animationClip);
  void GetHit(bool player, float angle, float damage, bool kill, bool weekShot, bool headShot, TargetBodyPart bodyPart);
  void Death(bool player);
  void Blow(bool player);

  // Sound volume by the distance to the target, in the same steps as the shared helper.
  float SoundVolume() const;

 private:
  void PlaySound(SoundId id);
  void SetCollider(const df::Vec3& center, float height);
  // The capsule at full height, as a walking or running zombie has it.
  void StandUpright();
  // Back among the stage's foes and the level's zombies after leaving a meal.
  void RejoinTheHunt();

  // Eating an armed enemy, and so out of the stage's foes until it dies or leaves the meal.
  bool _eatingEnemy = false;
};
