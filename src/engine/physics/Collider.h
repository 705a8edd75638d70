#pragma once
// Base of the box, sphere and capsule colliders. A collider follows its transform; when a
// Rigidbody sits on its object or on a parent, it moves with that body and a ray that hits
// it reports the body's transform. Fields may be changed at run time (a crouching capsule
// lowers its height and centre); the change reaches the simulation at the next step.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"

namespace df {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
  DF_COMPONENT(Collider)

 public:
  bool isTrigger = false;
  Vec3 center{0.0f};

  template <class V> void Fields(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
  }

  // The body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The shape as the simulation should see it, before the transform's scale.
  virtual ShapeDesc Shape() const = 0;

  ColliderId physicsId() const { return _id; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* _system = nullptr;
  ColliderId _id;
  int _slot = -1;  // place in the system's list while registered
  Ref<Rigidbody> _body;
  const Transform* _parentSeen = nullptr;
  ShapeDesc _pushedShape;
  Vec3 _pushedScale{1.0f};
  PhysicsPose _pushedPose;
  int _pushedLayer = 0;
  bool _pushedTrigger = false;
  bool _pushedHears = true;
};

}  // namespace df
