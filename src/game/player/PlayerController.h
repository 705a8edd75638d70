#pragma once
// The player character: joystick to root-motion locomotion, ground height, facing, the trigger
// volumes of the level (crouch, cover, vault, ledge, pick-ups, events, camera zones, stage
// triggers), target choice and automatic fire, hits, death, melee and the special modes.
#include <string>
#include <vector>

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipRef.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Tweens.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/NearList.h"
#include "game/player/PlayerEnums.h"

class EnemyController;
class ZombieController;
class Ledge;
class Shooting;
class FPSTarget;
class SkinChange;

class PlayerController : public df::Component {
  DF_COMPONENT(PlayerController)
 public:
  df::Ref<df::GameObject> _playerSetup;  // rig holder; children by index, see Setup
  std::vector<df::Ref<EnemyController>> _enemies;
  df::Ref<EnemyController> _enemyController;
  std::vector<df::Ref<ZombieController>> _zombies;
  df::Ref<ZombieController> _zombieController;
  df::Ref<ZombieController> _zombieOutlineController;
  bool _targeted = false;
  df::Ref<df::GameObject> _targetTransform;
  float _targetDistance = 0.0f;
  df::Ref<df::GameObject> _wMeleeTransform;
  float _accuricyYPos = 0.0f;
  float _accuracyUp = 0.0f;
  df::Ref<df::GameObject> _mainCameraTransform;
  df::Ref<df::Animator> _ANIMATOR;
  df::Ref<df::Rigidbody> _rigidbody;
  df::Ref<df::AimIK> _aimIK;
  df::Ref<df::AimIK> _spineAimIK;
  df::Ref<df::AimIK> _rightArmAimIK;
  df::Ref<df::LookAtIK> _lookAtIkIK;
  float _lookAtWeight = 0.0f;
  df::Ref<df::GameObject> _MOVE_DIRECTION_PIVOT;
  df::Ref<df::GameObject> _MOVE_DIRECTION_HELPER;
  df::Ref<df::GameObject> _MOVE_DIRECTION_HELPER_OFFSET;
  df::Ref<df::GameObject> _INPUT_YZ_CONVERTER;
  df::Ref<df::GameObject> _FPS_ZOMBIE_DEST;
  df::Ref<df::GameObject> _lookatPoint;
  df::Ref<df::GameObject> _enemyPositionHelper;
  float _h = 0.0f;
  float _v = 0.0f;
  df::Vec3 _direction{0.0f};
  float groundYPos = 0.0f;
  float _magnitude = 0.0f;
  float _footStepMagnitude = 0.0f;
  bool _crouched = false;
  df::Ref<df::GameObject> crouchTransform;
  bool _covered = false;
  df::Ref<df::GameObject> currentCoverPoint;
  bool _coverShootLock = false;
  bool _vaulting = false;
  float _aimWeight = 0.0f;
  df::Ref<Ledge> _ledge;
  bool _ledging = false;
  df::Ref<Shooting> _shooting;
  df::Ref<df::CapsuleCollider> _collider;
  bool _death = false;
  bool _getHit = false;
  bool _melee = false;
  bool _wMelee = false;
  bool _meleeLock = false;
  bool _shootLock = false;
  float _health = 100.0f;
  df::Ref<df::GameObject> _camControllerTrigger;
  df::Ref<df::GameObject> _bloodPartickle;
  df::Transform* _myTransform = nullptr;
  bool run = false;
  bool dontMove = false;
  bool dontLook = false;
  bool fpsMode = false;
  bool stealthMode = false;
  bool overrideDeath = false;
  df::Ref<FPSTarget> _fpsTarget;
  df::Ref<df::Animator> _fpsFollowAnimator;
  float _currentFpsFollowAnimatorSpeed = 0.0f;
  bool _fpsFollowAnimatorPaused = false;
  bool _fpsFollowPathPaused = false;
  df::Ref<SkinChange> _skinChange;
  bool cantGetHit = false;

  template <class V> void Fields(V& v) {
    v("_playerSetup", _playerSetup);
    v("_wMeleeTransform", _wMeleeTransform);
    v("dontMove", dontMove);
    // Run-time state, declared so inspectors and the console can read it.
    v("_health", _health);
    v("_death", _death);
    v("cantGetHit", cantGetHit);
  }
  template <class V> void Handlers(V& v) {
    v("Setup", &PlayerController::Setup);
    v("UnCover", &PlayerController::UnCover);
    v("CoerShootLockFalse", &PlayerController::CoerShootLockFalse);
    v("VaultDone", &PlayerController::VaultDone);
    v("LedgingDone", &PlayerController::LedgingDone);
    v("DeactivateCurrentCoverPoint", &PlayerController::DeactivateCurrentCoverPoint);
    v("StartSpeech", &PlayerController::StartSpeech);
    v("CapacityDowner", &PlayerController::CapacityDowner);
    v("HitEnd", &PlayerController::HitEnd);
    v("MeleeAttack", &PlayerController::MeleeAttack);
    v("MeleeEnd", &PlayerController::MeleeEnd);
    v("MeleeLock", &PlayerController::MeleeLock);
    v("WeaponMeleeStep", &PlayerController::WeaponMeleeStep);
    v("WeaponMeleeEnd", &PlayerController::WeaponMeleeEnd);
    v("OverrideDeathAnim", &PlayerController::OverrideDeathAnim);
    v("PlayerSmash", &PlayerController::PlayerSmash);
    v("CrouchPlayer", &PlayerController::CrouchPlayer);
    v("UnCrouchPlayer", &PlayerController::UnCrouchPlayer);
    v("FPSModeEnter", &PlayerController::FPSModeEnter);
    v("FPSModeExit", &PlayerController::FPSModeExit);
    v("StealthModeEnter", &PlayerController::StealthModeEnter);
    v("StealthModeExit", &PlayerController::StealthModeExit);
    v("CutSceneEnter", &PlayerController::CutSceneEnter);
    v("CutSceneExit", &PlayerController::CutSceneExit);
    v("NoGun", &PlayerController::NoGun);
    v("NoGunFalse", &PlayerController::NoGunFalse);
    v("ThrowGrenade", &PlayerController::ThrowGrenade);
    v("ReloadBtn", &PlayerController::ReloadBtn);
  }

  // Set-up and the frame (locomotion and cover).
  void Setup();
  // Room in the target lists for every character of the level, made while it loads.
  void ReserveTargets(std::size_t enemies, std::size_t zombies);
  void ResetValues();
  void SetLookatPoint(df::Transform& target);
  // How high above the target's feet the fire decision looks for a clear line.
  float FireCheckHeight() const;
  // The point on `target` the fire decision looks at for a clear line, and single shots go to.
  df::Vec3 AimPointOn(const df::Transform& target) const;
  df::Vec2 CheckEnemySide() const;
  void Movement();
  void DropDriftVelocity();
  void Looking();
  void Crouch();
  void CrouchPlayer();
  void UnCrouchPlayer();
  void Cover();
  void UnCover();
  void CoerShootLockFalse();
  void DeactivateCurrentCoverPoint();
  void UnCoverImmediate();
  void Vault();
  void VaultDone();
  void LedgingDone();
  void StartSpeech();
  void ReloadBtn();

  // Target choice and automatic fire.
  void CalculateDistance();
  void CheckCloserEnemy();
  void CapacityDowner();
  void SetAccuricy();
  void ResetAccuracy();

  // Health, death, melee and the special modes.
  void GetHit(float damage, df::Vec3 hitPos, bool heavyHit, bool grenade, bool headShot, bool enemyIsHitting,
              float armorBreakValue);
  void HitEnd();
  // Where the next hit comes from (a shooter, a blast), for the HUD's hit-direction cue.
  void SetHitSource(const df::Vec3& source);
  void ZombieEating(float angle);
  void PlayerSmash();
  void PlayerDeath();
  void OverrideDeathAnim(const std::string& deathAnim);  // clip name, from editor-bound events
  void MeleeStart();
  void MeleeAttack();
  void MeleeEnd();
  void MeleeLock();
  void WeaponMeleeStart();
  void WeaponMeleeStep();
  void WeaponMeleeEnd();
  void FPSModeEnter();
  void FPSModeExit();
  void SetShootReloadAnimatorLayer(AnimatorMasks animatorMask);
  // The joystick input that puts the first-person look goal on a world point (for the
  // autoplay bot and tests); false outside first-person play.
  bool FpsInputToward(const df::Vec3& worldPoint, df::Vec2& input) const;
  void StealthModeEnter();
  void StealthModeExit();
  void CutSceneEnter();
  void CutSceneExit();
  void NoGun();
  void NoGunFalse();
  void ThrowGrenade();

  void Update() override;
  void OnTriggerStay(df::Collider& other) override;
  void OnTriggerExit(df::Collider& other) override;

  // Standing capsule shape, restored by cover exits, hits and stand-ups.
  static constexpr float kStandHeight = 2.0f;
  static constexpr float kStandRadius = 0.4f;
  static constexpr float kCrouchHeight = 0.5f;
  // Capsule height while ducked in cover: below the barriers' tops.
  static constexpr float kCoverHeight = 1.2f;

 private:
  // Candidate splits of the target choice, kept so a frame does not allocate.
  std::vector<ZombieController*> _standingScratch, _downScratch;
  std::vector<EnemyController*> _openScratch, _coveredScratch;
  NearListScratch _nearScratch;
  df::TweenHandle _coverMove, _coverTurn;  // the slide onto a cover spot
  df::Vec3 _hitSource{0.0f};
  bool _hitSourceKnown = false;

  void AutomaticFire();
  void FpsFrame();
  void PauseRideOnHit();
  void SetCapsule(float radius, float height, const df::Vec3& center);
  // The standing (or crouching) shape a cover exit, a hit or a melee goes back to.
  void StandCapsule();
};
