#pragma once
// A thrown grenade (one for the player, one shared by the enemies): ballistic flight, fuse,
// explosion. Hidden while available; shown from the launch until it has exploded.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"


class Grenade : public df::Component {
  DF_COMPONENT(Grenade)
 public:
  float _targetDistance = 0.0f;
  float _throwHeigh = 2.0f;
  df::Vec3 _direction{0.0f, 0.0f, 1.0f};
  df::Ref<df::Rigidbody> _rigidbody;
  float _gravity = 9.81f;
  df::Ref<df::CapsuleCollider> _collider;
  df::Ref<df::GameObject> _explosion;
  df::Transform* _myTransform = nullptr;

  void Awake() override;
  // True from the launch until the explosion hides it again: the owner may not throw meanwhile.
  bool active() const;
  void Launch(bool player, float targetYPos);
  df::Routine Explode(bool player, float targetYPos);

  // Launch velocity for the current distance, height and direction; `zombieTarget` slows the
  // player's throw so it lands at 0.64 of the distance.
  df::Vec3 LaunchVelocity(bool zombieTarget) const;

 private:
  void Blast(bool player);
};
