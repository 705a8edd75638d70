#pragma once
#include <cstdint>
// The weapon component, shared by the player and every armed enemy: the weapon in hand, its
// magazine and reserve, the shooting sounds and effects, the locks that pace firing, ray-cast
// shots, reloads, pick-ups and the grenade throw.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

class PlayerController;
class EnemyController;
class Grenade;
class Weapon;
class WeaponPicker;
class HeavyWeapon;
struct PickedWpType;

class Shooting : public df::Component {
  DF_COMPONENT(Shooting)
 public:
  df::Ref<PlayerController> _playerController;
  df::Ref<EnemyController> _enemyController;
  df::Ref<df::GameObject> _weaponHolder;
  df::Ref<df::GameObject> _weaponHolderRightHand;
  df::Ref<df::GameObject> _shootRay;
  df::Ref<df::GameObject> _handGunHolder;
  df::Ref<df::GameObject> _rifleHolder;
  df::Ref<df::GameObject> _grenadeHand;
  df::Ref<df::GameObject> _headTransform;
  // The weapon held where no level hands one out (the character line-up): shown and
  // posed, never fired.
  std::string displayWeapon;
  df::Ref<Grenade> _grenade;
  df::Ref<Weapon> _currentWeapon;
  df::Ref<Weapon> _myWeapon;
  bool _weaponPicked = false;
  bool _dontUseClearShotOnly = false;
  bool _weaponEquiping = false;
  df::Ref<WeaponPicker> _weaponPicker;
  df::Ref<df::AudioSource> _shootAudio;
  df::Ref<df::AudioSource> _reloadAudio;
  df::Ref<df::AudioSource> _shellAudio;
  float shootVolume = 1.0f;
  float reloadVolume = 1.0f;
  float shellVolume = 1.0f;
  float soundVolume = 1.0f;
  float _shootEndDelay = 0.0f;
  bool _dontShoot = false;
  df::Ref<df::GameObject> _muzzleParticlesTransform;
  std::vector<df::Ref<df::ParticleSystem>> _muzzleParticles;
  df::Ref<df::GameObject> _bulletParticleTransform;
  df::Ref<df::ParticleSystem> _bulletParticle;
  bool _animShootLock = false;
  bool _fireRateShootLock = false;
  bool _shootStarted = false;
  bool _reloading = false;
  df::Ref<df::Animator> _ANIMATOR;
  // The engine's animator carries the clip-slot overrides itself, so the override table is
  // the animator it was installed on.
  df::Ref<df::Animator> _animatorOverrideController;
  bool firsOutOffAmmoWarning = false;
  float grenadeGroundPos = 0.0f;
  df::Ref<WeaponPicker> waitForAnimShootLockForPickingWeapon;

  template <class V> void Fields(V& v) {
    v("_weaponHolder", _weaponHolder);
    v("_weaponHolderRightHand", _weaponHolderRightHand);
    v("_shootRay", _shootRay);
    v("_handGunHolder", _handGunHolder);
    v("_rifleHolder", _rifleHolder);
    v("_grenadeHand", _grenadeHand);
    v("_headTransform", _headTransform);
    v("displayWeapon", displayWeapon);
  }
  template <class V> void Handlers(V& v) {
    v("Equiping", &Shooting::Equiping);
    v("EquipDone", &Shooting::EquipDone);
    v("ReloadSound", &Shooting::ReloadSound);
    v("RevolveSound", &Shooting::RevolveSound);
    v("ReloadDone", &Shooting::ReloadDone);
    v("AnimShootLockFalse", &Shooting::AnimShootLockFalse);
    v("LounchGreneade", &Shooting::LounchGreneade);
    v("FireRateShootLockFalse", &Shooting::FireRateShootLockFalse);
    v("RefreshBullets", &Shooting::RefreshBullets);
    v("PickAmmoImmediate", &Shooting::PickAmmoImmediate);
  }

  void Setup();
  void SetWeapon();
  void ShootingCheck();
  void ShootStart();
  void ShootEnd();
  void ShootRAY(df::Transform* target);
  // Which way a third-person shot at `target` flies from the shoot ray. The player's single
  // shots go straight at the point the fire decision found clear on the target, not along
  // the chest, which trails a walking target and tips with the shot's recoil; automatic
  // fire (whose aim drift is its spread), enemies' and aimless shots run along the ray.
  df::Vec3 ShotDirection(const df::Transform* target) const;
  bool InCollisionCheck();
  void ShootEffect();
  void PlaceEffectsAtTheGun();
  // After anything that moves the gun late in the frame of a shot.
  void KeepShotEffectsAtTheGun();
  void Reload();
  void RefreshBullets();
  void PickAmmo();
  void PickAmmoImmediate();
  void PickWeapon(WeaponPicker* weaponPicker);
  void EquipPickWeapon(PickedWpType& weaponType);
  void EquipWeapon();
  void EquipMyWeapon();
  void UnEquipMyWeapon();
  void DropWeapon();
  void DropPickedWeapon();
  void EquipHeavyWeapon(HeavyWeapon* heavyWeapon);
  void ResetValues();
  void SetAnimationState(const std::string& stateName, const df::AnimationClip* animClip);
  void SetShootAnimationState(const std::string& stateName, const df::AnimationClip* animClip, float speed);
  void ImmediateSoundsVolumeChange(float value);
  void ThrowGrenade(float dist, df::Vec3 direction, float grenadeGroundPosition);
  void LounchGreneade();

  // Animation events.
  void Equiping();
  void EquipDone();
  void ReloadSound(int i);
  void RevolveSound();
  void ReloadDone();
  void AnimShootLockFalse();
  void FireRateShootLockFalse();

  void Update() override;
  void LateUpdate() override;

  bool isPlayer() const;

 private:
  // The player's weapon on the HUD's ammunition counter, after any change of its rounds.
  void ShowAmmoCount();
  // Parents a weapon piece to `holder` at zero local position and rotation, unit scale.
  static void Attach(df::GameObject& piece, df::GameObject* holder);

  std::int64_t _effectFrame = -1;  // the frame of the last shot's effects
};
