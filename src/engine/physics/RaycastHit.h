#pragma once
// One ray-cast result. Valid for the frame it was made in: the pointers are not kept.
#include "engine/core/MathUtil.h"

namespace df {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
  // The body's transform when the collider sits under one, otherwise the collider's own:
  // a shot that hits a hit zone on a child still names the character it belongs to.
  Transform* transform = nullptr;
};

}  // namespace df
