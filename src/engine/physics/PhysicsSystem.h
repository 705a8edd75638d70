#pragma once
// The scene side of physics: keeps the Bullet world in step with the components of one
// df::World. Each fixed step reads, in order:
//
//   SyncTransforms()        transforms, settings and shapes changed by code → simulation
//   world step              the 0.02 s step itself
//   WriteBack()             simulated bodies → their transforms
//   DeliverTriggerEvents()  enter / stay / leave callbacks, both objects of each pair
//
// Trigger events are only collected while Bullet runs and are handed out afterwards, so a
// callback may hide, move or destroy anything. Leaving caused by disabling a collider, or
// hiding or destroying its object, is reported from that call, while both sides still exist.
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsDebugLines.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace df {

class Engine;
class World;
class Collider;
class Rigidbody;

class PhysicsSystem : public EngineSystem {
 public:
  // Serves the engine's world: hooks into its fixed step and becomes its PhysicsSystem
  // service, until destroyed.
  explicit PhysicsSystem(Engine& engine);
  // A world of one's own, stepped by hand (tools, tests).
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system serving a scene world, or nullptr.
  static PhysicsSystem* For(const World& world);

  // The engine's fixed-step hooks: sync, step and write back; then the trigger callbacks.
  void FixedStep(float dt) override;
  void AfterFixedStep() override { DeliverTriggerEvents(); }
  // Both, for a world stepped by hand.
  void Step(float dt) {
    FixedStep(dt);
    DeliverTriggerEvents();
  }
  void SyncTransforms();
  void WriteBack();
  void DeliverTriggerEvents();

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask);
  int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                 float maxDistance, std::uint32_t layerMask);
  int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                    std::uint32_t layerMask);

  // Debug view (--debug-draw): while on, each Present() refills debugLines() with the
  // colliders, the triggers and the rays cast since the previous frame, for the renderer's
  // line list. DrawDebug fills a list of the caller's instead.
  void SetDebugDraw(bool on) {
    _debugDraw = on;
    _world.SetRecordRays(on);
    _debugLines.Clear();
  }
  bool debugDraw() const { return _debugDraw; }
  void Present() override;
  const PhysicsDebugLines& debugLines() const { return _debugLines; }
  void DrawDebug(PhysicsDebugLines& out) const { _world.DrawDebug(out); }

  // Makes the world body or collider of a component that is not in play yet (a pooled
  // character's hidden limb) and leaves it switched off, so switching the object on during
  // play allocates nothing. One already made or in play is left alone.
  void Prepare(Rigidbody& b);
  void Prepare(Collider& c);

  PhysicsWorld& world() { return _world; }
  World& scene() { return _scene; }

 private:
  friend class Collider;
  friend class Rigidbody;

  void Register(Collider& c);
  void Disable(Collider& c);
  void Unregister(Collider& c, bool deliver);
  void Register(Rigidbody& b);
  void Disable(Rigidbody& b);
  void Unregister(Rigidbody& b, bool deliver);
  void PushBody(Rigidbody& b);
  // Makes the body in the physics world from its settings and pose, as last pushed.
  void CreateBody(Rigidbody& b);
  void PushCollider(Collider& c);
  // Re-homes a collider under the body it should move with now.
  void ResolveBody(Collider& c);
  void CreateWorldCollider(Collider& c);
  // Room for every body made so far to be switched off at once (see CreateWorldCollider).
  void ReserveDisabledBodies();
  // Tells the world which colliders have a trigger listener on their object or their body's.
  void RefreshTriggerListeners();
  Rigidbody* FindBody(const Collider& c) const;
  PhysicsPose PoseFor(const Collider& c, const Rigidbody* body) const;
  // Delivers the Exits of a disable at once, unless a delivery is already under way (which
  // then picks them up).
  void FlushEvents();
  void Deliver(const TriggerEvent& e);
  void PullEvents();
  void DeliverNowFor(ColliderId id);
  RaycastHit MakeHit(const WorldHit& h) const;
  template <class T> static void SwapRemove(std::vector<T*>& list, T& item);

  Engine* _engine = nullptr;
  World& _scene;
  PhysicsWorld _world;
  std::vector<Collider*> _colliders;  // registered (enabled) colliders
  std::vector<Collider*> _disabled;   // disabled but alive: still own a world collider
  std::vector<Rigidbody*> _bodies;          // registered (enabled) bodies
  std::vector<Rigidbody*> _disabledBodies;  // disabled but alive: still own a world body
  bool _attachmentsDirty = false;
  bool _listenersDirty = true;
  std::uint64_t _listenersVersion = 0;  // the world's live list they were worked out for
  bool _delivering = false;
  std::vector<TriggerEvent> _queue;  // being delivered
  size_t _cursor = 0;
  bool _debugDraw = false;
  PhysicsDebugLines _debugLines;
  std::vector<WorldHit> _hitScratch;
  std::vector<ColliderId> _overlapScratch;
  std::vector<Collider*> _subtreeScratch;
};

}  // namespace df
