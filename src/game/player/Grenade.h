#pragma once
// A thrown grenade (one for the player, one shared by the enemies): ballistic flight, fuse,
// explosion. Hidden while available; shown from the launch until it has exploded.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

class EnemyController;
class ZombieController;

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

  // Room for every character of the level in the blast's copies of the target lists, made
  // while the level loads.
  void ReserveTargets(std::size_t enemies, std::size_t zombies);

 private:
  void Blast(bool player);
  // The lists a blast walks, copied first: hits change the session's own lists.
  std::vector<df::Ref<EnemyController>> _enemiesHit;
  std::vector<df::Ref<ZombieController>> _zombiesHit;
};
