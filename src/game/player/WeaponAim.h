#pragma once
// Points the gun in hand where the shots go: after animation and the spine's aim, turns the
// hand bone so the weapon's barrel runs along the shoot ray. It follows the spine's aim
// weight, so a character at ease carries the gun as animated and one that aims or fires
// holds it on the line of fire. Holstered, melee and dropped weapons, and the first-person
// view, are left alone.
#include <string>

#include "engine/core/Component.h"

namespace df {
class AimIK;
class Animator;
}  // namespace df
class Shooting;

class WeaponAim : public df::Component {
  DF_COMPONENT(WeaponAim)
 public:
  df::Ref<df::AimIK> spineAim;  // how much the character aims (its position weight)
  std::string handBone = "RightHand";
  float blendSpeed = 12.0f;  // weight per second towards aiming or at ease

  template <class V> void Fields(V& v) {
    v("spineAim", spineAim);
    v("handBone", handBone);
    v("blendSpeed", blendSpeed);
  }

  void Start() override;
  void LateUpdate() override;

  float weight() const { return _weight; }

 private:
  df::Ref<Shooting> _shooting;
  df::Ref<df::Animator> _animator;
  static constexpr float kHoldAfterShot = 0.6f;
  float _weight = 0.0f;
  int _loaded = -1;  // rounds in the magazine last frame, to see a shot
  float _holdSeconds = 0.0f;
};
