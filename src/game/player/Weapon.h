/*
 * Holds a weapon's tuning and live round counts as plain data that other components read and
 * change directly. Fields passes the members to a visitor under string keys, while Awake finds the
 * effect anchors among the child objects and puts a floor under the prop force. WeaponAim reads
 * the melee flag, the parent transform and the loaded count from here to decide when to turn the
 * hand.
 */
#pragma once
// A weapon object ("Weapons/<name>"): carry type, sounds, effect anchors, damage, fire rate
// and ammunition. The player's and enemies' Shooting components hold one in hand.
#include <vector>

#include "engine/anim/ClipRef.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/WeaponMeleeAnim.h"

class Weapon : public df::Component {
  DF_COMPONENT(Weapon)
 public:
  int _weaponType = 0;  // 0: hand-gun holster, 1: rifle holster; also the animation's "WeaponType"
  bool _silence = false;
  // Melee weapons skip the anchor lookup in Awake, and WeaponAim drops its blend to zero for them.
  bool melee = false;
  std::vector<WeaponMeleeAnim> _weaponMeleeFrontAnims;
  std::vector<WeaponMeleeAnim> _weaponMeleeBackAnims;
  std::vector<df::Ref<df::GameObject>> _meleeWeaponHolers;
  df::ClipRef _shootAnimation;
  float _shootAnimSpeed = 1.0f;
  bool _loopSound = false;
  std::vector<df::AudioClipPtr> _shootSounds;
  float _shootPitch = 1.0f;
  std::vector<df::AudioClipPtr> _shootEnds;
  std::vector<df::AudioClipPtr> _reloadSounds;
  df::AudioClipPtr _revolveSound;
  df::AudioClipPtr _shellSound;
  // When set, Awake leaves both anchors as they are; otherwise a child that is found replaces its
  // anchor, and a missing child leaves it unchanged.
  bool dontAssign = false;
  df::Ref<df::GameObject> _muzzleParticlePosition;
  df::Ref<df::GameObject> _bulletParticlePosition;
  float _bulletParticleSize = 1.0f;
  int _bulletParticleCount = 1;
  int _bulletParticleRate = 10;
  // Awake turns 0.25 into 1, while 2.5 stays.
  float environmentObjForceMultiply = 1.0f;
  int _damage = 0;
  float _fireRate = 0.0f;
  float _heavyHitRange = 0.0f;
  int _capacity = 0;
  // WeaponAim compares this with the count it saw last frame: a drop from 8 to 7 on the weapon in
  // hand counts as a shot and snaps the aim to full weight, whatever lowered it.
  int _loadedBulletCount = 0;
  int _totalBulletCount = 0;

  template <class V> void Fields(V& v) {
    v("_weaponType", _weaponType);
    v("_silence", _silence);
    v("melee", melee);
    v("_weaponMeleeFrontAnims", _weaponMeleeFrontAnims);
    v("_weaponMeleeBackAnims", _weaponMeleeBackAnims);
    v("_meleeWeaponHolers", _meleeWeaponHolers);
    v("_shootAnimation", _shootAnimation);
    v("_shootAnimSpeed", _shootAnimSpeed);
    v("_loopSound", _loopSound);
    v("_shootSounds", _shootSounds);
    v("_shootPitch", _shootPitch);
    v("_shootEnds", _shootEnds);
    v("_reloadSounds", _reloadSounds);
    v("_revolveSound", _revolveSound);
    v("_shellSound", _shellSound);
    v("dontAssign", dontAssign);
    v("_muzzleParticlePosition", _muzzleParticlePosition);
    v("_bulletParticlePosition", _bulletParticlePosition);
    v("_bulletParticleSize", _bulletParticleSize);
    v("_bulletParticleCount", _bulletParticleCount);
    v("_bulletParticleRate", _bulletParticleRate);
    v("environmentObjForceMultiply", environmentObjForceMultiply);
    v("_damage", _damage);
    v("_fireRate", _fireRate);
    v("_heavyHitRange", _heavyHitRange);
    v("_capacity", _capacity);
    v("_loadedBulletCount", _loadedBulletCount);
    v("_totalBulletCount", _totalBulletCount);
  }

  // Effect anchors from the weapon's own children, and the prop force raised to at least 1.
  void Awake() override;
};
