#pragma once
// The Bullet world and everything kept in it: bodies, colliders, the fixed step, queries and
// trigger pairs. Colliders and bodies live in generational slot pools and are named by
// handles; the scene layer above maps them to components.
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsDebugLines.h"
#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace df {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void SetGravity(const glm::vec3& g);
  glm::vec3 gravity() const;

  // Bodies. A body without solid colliders still falls; it just touches nothing.
  BodyId CreateBody(const BodyDesc& desc);
  // Colliders still attached become static colliders where they stand.
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  void* BodyUser(BodyId id) const;
  // A disabled body leaves the simulation (its object is hidden) and keeps its state.
  void SetBodyEnabled(BodyId id, bool enabled);
  // Teleports a dynamic body; a kinematic body moves there during the next step, pushing
  // what is in its way.
  void SetBodyPose(BodyId id, const PhysicsPose& pose);
  PhysicsPose BodyPose(BodyId id) const;
  void SetMass(BodyId id, float mass);
  void SetDrag(BodyId id, float drag);
  void SetAngularDrag(BodyId id, float angularDrag);
  void SetUseGravity(BodyId id, bool useGravity);
  void SetKinematic(BodyId id, bool kinematic);
  void SetConstraints(BodyId id, RigidbodyConstraints constraints);
  const BodyDesc& BodySettings(BodyId id) const;
  glm::vec3 Velocity(BodyId id) const;
  void SetVelocity(BodyId id, const glm::vec3& v);
  // Radians per second, as the platform reports it, capped at 7 like the platform's
  // default maximum angular speed.
  glm::vec3 AngularVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, const glm::vec3& w);
  void AddForce(BodyId id, const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  bool IsSleeping(BodyId id) const;
  void WakeUp(BodyId id);

  // Colliders. A shape that fails ValidateShape is refused (empty handle, `error` filled).
  ColliderId CreateCollider(const ColliderDesc& desc, ShapeError* error = nullptr);
  // Reports Exit for every pair the collider was in, before it goes.
  void DestroyCollider(ColliderId id);
  bool IsValid(ColliderId id) const;
  void* ColliderUser(ColliderId id) const;
  BodyId ColliderBody(ColliderId id) const;
  int ColliderLayer(ColliderId id) const;
  bool IsTrigger(ColliderId id) const;
  bool IsEnabled(ColliderId id) const;
  const ShapeDesc& Shape(ColliderId id) const;
  // Leaving the world reports Exit for its pairs at once; coming back finds them again in
  // the next step (Enter).
  void SetColliderEnabled(ColliderId id, bool enabled);
  // Takes effect for the next step and every query from now on.
  bool SetShape(ColliderId id, const ShapeDesc& shape, ShapeError* error = nullptr);
  void SetScale(ColliderId id, const glm::vec3& scale);
  void SetLayer(ColliderId id, int layer);
  void SetTrigger(ColliderId id, bool isTrigger);
  // Whether anything reacts to the collider's trigger events (default yes). A trigger pair
  // where neither side does is not tracked, reports no events and does not read as touching.
  void SetHearsTriggers(ColliderId id, bool hears);
  // World pose for a collider under no body, pose relative to the body otherwise.
  void SetColliderPose(ColliderId id, const PhysicsPose& pose);
  PhysicsPose ColliderWorldPose(ColliderId id) const;
  // Moves a collider under another body (or none); `pose` is in the new frame.
  void AttachCollider(ColliderId id, BodyId body, const PhysicsPose& pose);

  // One fixed step, then trigger pair tracking. Events accumulate until ClearEvents().
  void Step(float dt);

  // Queries. Colliders that contain the ray's origin are not hit, as on the platform.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               std::uint32_t mask, WorldHit& hit) const;
  // Every collider along the ray, nearest first; `hits` is the caller's and is reused.
  int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t mask, std::vector<WorldHit>& hits) const;
  // Colliders touching or inside the sphere, triggers included, each once.
  int OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask,
                    std::vector<ColliderId>& out) const;

  // Trigger events of the steps since the last ClearEvents(), plus the Exits of colliders
  // disabled or destroyed meanwhile, in the order they happened.
  const std::vector<TriggerEvent>& events() const { return _events; }
  void ClearEvents() { _events.clear(); }
  // True while `a` and `b` were overlapping after the last step.
  bool AreTouching(ColliderId a, ColliderId b) const;

  // Debug view: colliders, triggers and the rays cast since the last DrawDebug.
  void SetRecordRays(bool record) { _recordRays = record; }
  void DrawDebug(PhysicsDebugLines& out) const;

  // The world itself and a body's Bullet object, for what this wrapper does not cover
  // (ragdoll joints) and for benchmarks against plain Bullet.
  btDiscreteDynamicsWorld& bullet();
  btRigidBody* BulletBody(BodyId id);

  int bodyCount() const;
  int colliderCount() const;

  struct Impl;  // defined with the Bullet types, out of sight

 private:
  struct RayRecord {
    glm::vec3 from;
    glm::vec3 to;
    bool hit;
  };
  void RecordRay(const glm::vec3& from, const glm::vec3& to, bool hit) const;

  std::unique_ptr<Impl> _impl;
  std::vector<TriggerEvent> _events;
  bool _recordRays = false;
  mutable std::vector<RayRecord> _rays;
};

}  // namespace df
