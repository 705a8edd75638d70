#pragma once
// The inside of PhysicsWorld, shared by the files that implement it: the Bullet world, the
// slot pools, and the small conversions between GLM and Bullet. Not for use outside physics.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include "engine/physics/PairCache.h"
#include "engine/physics/PhysicsWorld.h"

namespace df::physics_detail {


// The fixed step drag is converted for; the main loop never runs physics at another rate.
constexpr float kFixedStep = 0.02f;
// "Unlimited" rays stop here: far beyond any level, and short enough that a single-precision
// hit fraction still resolves millimetres.
constexpr float kUnlimitedRayLength = 5000.0f;
constexpr float kMaxAngularSpeed = 7.0f;
constexpr float kDefaultFriction = 0.6f;
constexpr std::size_t kMaxRecordedRays = 512;
// A kinematic body moved farther than this in one step was placed, not walked: it must not
// hit what stands at its new place with the speed of the jump.
constexpr float kTeleportDistance = 1.0f;

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const PhysicsPose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline PhysicsPose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

inline bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The platform's drag slows by 1 / (1 + drag * dt) per step; Bullet damps by (1 - d)^dt.
inline float DampingFromDrag(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const float d = 1.0f - std::pow(1.0f + drag * kFixedStep, -1.0f / kFixedStep);
  return std::clamp(d, 0.0f, 1.0f);
}

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}
inline std::uint32_t PairFirst(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
inline std::uint32_t PairSecond(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

// Holds the pose a kinematic body is moved to; Bullet derives its velocity from the change,
// which is what lets it push dynamic bodies.
struct BodyMotionState : btMotionState {
  BT_DECLARE_ALIGNED_ALLOCATOR();  // from Bullet's pool, like the body it moves
  btTransform pose;
  explicit BodyMotionState(const btTransform& t) : pose(t) {}
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override { pose = t; }
};

// Broadphase pairs: where something moves under the solver, and where a trigger may meet
// something (static and kinematic objects never touch each other, nor do two static
// colliders or two parts of one body). Trigger pairs only keep a persistent candidate list
// for TrackTriggers; SkipTriggerPairs keeps them out of the narrow phase.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) {
      // Every object carries its body's slot (0 for none) in user index 2.
      const int bodyA = a->getUserIndex2(), bodyB = b->getUserIndex2();
      if (bodyA == 0 && bodyB == 0) return false;
      return bodyA != bodyB;
    }
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
  }
};

// The dispatcher's narrow phase, minus the trigger pairs: they would only cost contact
// algorithms and manifolds nobody reads.
inline void SkipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's island search walks the whole pair cache; only pairs of two solid objects can join
// islands, so it is shown those alone, in the same order, and finds the same islands.
struct SolidIslandManager : btSimulationIslandManager {
  PairCache& cache;
  explicit SolidIslandManager(PairCache& c) : cache(c) {}
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    cache.ShowSolidOnly(true);
    btSimulationIslandManager::updateActivationState(world, dispatcher);
    cache.ShowSolidOnly(false);
  }
};

struct DynamicsWorld : btDiscreteDynamicsWorld {
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, PairCache& cache)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Freed by Bullet's destructor like the one it made.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(SolidIslandManager), 16)) SolidIslandManager(cache);
    m_ownsIslandManager = true;
  }
};

struct LineCollector : btIDebugDraw {
  PhysicsDebugLines* out = nullptr;
  glm::vec4 color{1.0f};
  void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
    out->Add(ToGlm(from), ToGlm(to), color);
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }
};


}  // namespace df::physics_detail

namespace df {
using namespace physics_detail;

struct PhysicsWorld::Impl {
  struct ColliderSlot {
    std::uint32_t generation = 1;
    bool alive = false;
    ColliderDesc desc;
    std::uint32_t layerBit = 1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a collider under no body, or a trigger
    bool placed = false;  // in the Bullet world, or a child of its body's compound
    // Something on the collider's side reacts to trigger events. A trigger pair where
    // neither side does is not tracked: its events would reach no one.
    bool hearsTriggers = true;
  };
  struct BodySlot {
    std::uint32_t generation = 1;
    bool alive = false;
    BodyDesc desc;
    bool enabled = true;
    bool inWorld = false;
    std::unique_ptr<btEmptyShape> placeholder;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<BodyMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<std::uint32_t> colliders;
    bool hearsTriggers = false;  // some solid collider on it reacts to trigger events
    // The step count when its pairs last held no collision algorithms (made or cleaned): they
    // are only made during a step, so until the next one there is nothing to clean.
    std::uint64_t pairsCleanAt = 0;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  PairCache pairCache{&HearsOf, this};
  btDbvtBroadphase broadphase{&pairCache};
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config, pairCache};
  PairFilter pairFilter;

  std::vector<ColliderSlot> colliders = std::vector<ColliderSlot>(1);  // slot 0 unused
  std::vector<BodySlot> bodies = std::vector<BodySlot>(1);
  std::vector<std::uint32_t> freeColliders, freeBodies;
  std::vector<std::uint32_t> triggers;        // slots of live trigger colliders
  std::vector<std::uint64_t> pairs, scratch;  // sorted (trigger, other) slot pairs
  int liveColliders = 0, liveBodies = 0;
  std::uint64_t steps = 0;

  Impl() {
    // Room for a level's colliders, bodies and trigger pairs: what is made and dropped in
    // play reuses slots instead of growing the lists.
    colliders.reserve(4096);
    bodies.reserve(1024);
    triggers.reserve(1024);
    pairs.reserve(4096);
    scratch.reserve(4096);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    dispatcher.setNearCallback(SkipTriggerPairs);
    // Static colliders refresh their bounds when they move, not every step.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    // Bullet's world must not outlive, nor be destroyed holding, objects we delete.
    for (auto& c : colliders)
      if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    for (auto& b : bodies)
      if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
  }

  ColliderSlot* Get(ColliderId id) const {
    if (id.index == 0 || id.index >= colliders.size()) return nullptr;
    const ColliderSlot& s = colliders[id.index];
    return s.alive && s.generation == id.generation ? const_cast<ColliderSlot*>(&s) : nullptr;
  }
  BodySlot* Get(BodyId id) const {
    if (id.index == 0 || id.index >= bodies.size()) return nullptr;
    const BodySlot& s = bodies[id.index];
    return s.alive && s.generation == id.generation ? const_cast<BodySlot*>(&s) : nullptr;
  }
  ColliderId IdOf(std::uint32_t slot) const { return {slot, colliders[slot].generation}; }
  BodyId BodyIdOf(std::uint32_t slot) const { return {slot, bodies[slot].generation}; }

  // Collider slot of a ray result: the object itself, or the compound child that was hit.
  int ColliderOf(const btCollisionObject* obj, int childIndex) const {
    if (obj->getUserIndex() > 0) return obj->getUserIndex();
    const auto* compound = static_cast<const btCompoundShape*>(obj->getCollisionShape());
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return -1;
    return compound->getChildShape(childIndex)->getUserIndex();
  }

  // A shape's Bullet dimensions once scaled.
  struct ShapeSize {
    ShapeType type = ShapeType::Box;
    glm::vec3 half{0.5f};  // box
    float radius = 0.5f;   // sphere, capsule
    float cylinder = 0.0f;  // capsule: the length between the cap centres
    int axis = 1;           // capsule
  };
  static ShapeSize SizeOf(const ShapeDesc& s, const glm::vec3& scale) {
    const glm::vec3 k = glm::abs(scale);
    ShapeSize z;
    z.type = s.type;
    switch (s.type) {
      case ShapeType::Box:
        z.half = s.size * k * 0.5f;
        break;
      case ShapeType::Sphere:
        z.radius = s.radius * std::max({k.x, k.y, k.z});
        break;
      case ShapeType::Capsule: {
        z.axis = s.direction;
        const float across = std::max(k[(z.axis + 1) % 3], k[(z.axis + 2) % 3]);
        z.radius = s.radius * across;
        z.cylinder = std::max(0.0f, s.height * k[z.axis] - 2.0f * z.radius);
        break;
      }
    }
    return z;
  }
  // Thin boxes would otherwise be fattened by the default margin.
  static float BoxMargin(const glm::vec3& half) {
    return std::min(btScalar(CONVEX_DISTANCE_MARGIN), std::min({half.x, half.y, half.z}));
  }

  std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& s, const glm::vec3& scale,
                                               std::uint32_t slot) const {
    const ShapeSize z = SizeOf(s, scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (z.type) {
      case ShapeType::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(z.half));
        box->setMargin(std::min(box->getMargin(), BoxMargin(z.half)));
        shape = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        shape = std::make_unique<btSphereShape>(z.radius);
        break;
      case ShapeType::Capsule:
        if (z.axis == 0) shape = std::make_unique<btCapsuleShapeX>(z.radius, z.cylinder);
        else if (z.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(z.radius, z.cylinder);
        else shape = std::make_unique<btCapsuleShape>(z.radius, z.cylinder);
        break;
    }
    shape->setUserIndex(static_cast<int>(slot));
    return shape;
  }

  // Gives an existing shape of the same kind new dimensions, exactly as BuildShape would make
  // them, so a collider resized every step (a crouching capsule) neither allocates nor
  // leaves and re-enters the world. False when the kind (or a capsule's axis) differs.
  static bool ResizeInPlace(btCollisionShape& shape, const ShapeSize& z) {
    switch (z.type) {
      case ShapeType::Box: {
        if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        auto& box = static_cast<btBoxShape&>(shape);
        const float margin = BoxMargin(z.half);
        box.btConvexInternalShape::setMargin(margin);
        box.setImplicitShapeDimensions(ToBt(z.half) - btVector3(margin, margin, margin));
        return true;
      }
      case ShapeType::Sphere:
        if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
        static_cast<btSphereShape&>(shape).setUnscaledRadius(z.radius);
        return true;
      case ShapeType::Capsule: {
        if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
        auto& capsule = static_cast<btCapsuleShape&>(shape);
        if (capsule.getUpAxis() != z.axis) return false;
        btVector3 dims(z.radius, z.radius, z.radius);
        dims[z.axis] = 0.5f * z.cylinder;
        capsule.setImplicitShapeDimensions(dims);
        // A capsule's margin is its radius; its own setMargin refuses to change it.
        capsule.btConvexInternalShape::setMargin(z.radius);
        return true;
      }
    }
    return false;
  }

  // The shape's frame: the collider's pose moved by its (scaled) centre.
  static btTransform ShapeFrame(const ColliderSlot& c) {
    const PhysicsPose& p = c.desc.pose;
    const glm::vec3 offset = p.rotation * (c.desc.shape.center * c.desc.scale);
    return btTransform(ToBt(p.rotation), ToBt(p.position + offset));
  }

  int ChildIndex(const BodySlot& b, const btCollisionShape* shape) const {
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
      if (b.compound->getChildShape(i) == shape) return i;
    return -1;
  }

  // Mass, inertia, bounds and the ray filter bits after the compound changed. A child that
  // only moved (an animated hit zone) keeps the body's contacts; a changed set of children
  // drops them, since Bullet's cached pair data describes the old compound.
  void RefreshBody(BodySlot& b, bool childrenChanged = true) {
    std::uint32_t bits = 0;
    for (std::uint32_t ci : b.colliders) {
      const ColliderSlot& c = colliders[ci];
      if (c.placed && !c.desc.isTrigger) bits |= c.layerBit;
    }
    RefreshBodyHearing(b);
    btRigidBody& body = *b.body;
    if (!b.desc.isKinematic) {
      const float mass = std::max(b.desc.mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      b.compound->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
    }
    if (b.inWorld) {
      body.getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(bits);
      // Cleaning walks every pair in the world; a wave of ragdolls being built would pay
      // that once per bone.
      if (childrenChanged && b.pairsCleanAt != steps) {
        world.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
        b.pairsCleanAt = steps;
      }
      world.updateSingleAabb(&body);
      body.activate(true);
    }
    // Kept for when the body is (re)added to the world.
    body.setUserIndex3(static_cast<int>(bits));
  }

  // Whether a broadphase object stands for something that reacts to trigger events: a
  // standalone collider (or trigger), or a body through any of its solid colliders. A
  // crowd's volumes overlap their neighbours' bones by the hundred; pairs where neither side
  // hears are passed over before any shape is looked at.
  bool ObjectHears(const btCollisionObject& o) const {
    const int slot = o.getUserIndex();
    if (slot > 0) return colliders[static_cast<std::size_t>(slot)].hearsTriggers;
    return bodies[static_cast<std::size_t>(o.getUserIndex2())].hearsTriggers;
  }
  static bool HearsOf(const void* impl, const btCollisionObject& o) {
    return static_cast<const Impl*>(impl)->ObjectHears(o);
  }

  void RefreshBodyHearing(BodySlot& b) {
    bool hears = false;
    for (std::uint32_t ci : b.colliders) {
      const ColliderSlot& c = colliders[ci];
      if (c.placed && !c.desc.isTrigger && c.hearsTriggers) hears = true;
    }
    if (hears != b.hearsTriggers) pairCache.HearingChanged();
    b.hearsTriggers = hears;
  }

  btTransform StandaloneTransform(const ColliderSlot& c) const {
    if (c.desc.body) {
      const BodySlot& b = bodies[c.desc.body.index];
      return b.body->getWorldTransform() * ShapeFrame(c);
    }
    return ShapeFrame(c);
  }

  void Place(std::uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (c.placed || !c.desc.enabled) return;
    BodySlot* b = c.desc.body ? &bodies[c.desc.body.index] : nullptr;
    if (b && !c.desc.isTrigger) {
      b->compound->addChildShape(ShapeFrame(c), c.shape.get());
      c.placed = true;
      RefreshBody(*b);
      return;
    }
    if (b && !b->enabled) return;  // a trigger follows its body out of the world
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserIndex(static_cast<int>(slot));
    o.setUserIndex2(b ? static_cast<int>(c.desc.body.index) : 0);
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(kDefaultFriction);
    o.setWorldTransform(StandaloneTransform(c));
    world.addCollisionObject(&o, static_cast<int>(c.layerBit), -1);
    c.placed = true;
  }

  void Unplace(std::uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (!c.placed) return;
    c.placed = false;
    BodySlot* b = c.desc.body ? &bodies[c.desc.body.index] : nullptr;
    if (b && !c.desc.isTrigger) {
      b->compound->removeChildShape(c.shape.get());
      RefreshBody(*b);
      return;
    }
    world.removeCollisionObject(c.object.get());
  }

  void AddBodyToWorld(BodySlot& b) {
    if (b.inWorld || !b.enabled) return;
    world.addRigidBody(b.body.get(), b.body->getUserIndex3(), -1);
    b.inWorld = true;
    b.pairsCleanAt = steps;  // a new proxy: its pairs are new
    ApplyGravity(b);
  }
  void RemoveBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  void ApplyGravity(BodySlot& b) {
    btRigidBody& body = *b.body;
    if (b.desc.useGravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  void ApplySettings(BodySlot& b) {
    btRigidBody& body = *b.body;
    const BodyDesc& d = b.desc;
    body.setDamping(DampingFromDrag(d.drag), DampingFromDrag(d.angularDrag));
    auto free = [&](RigidbodyConstraints bit) { return HasAny(d.constraints, bit) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    if (d.isKinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
      b.motion->pose = body.getWorldTransform();
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    ApplyGravity(b);
    RefreshBody(b);
  }

  // Triggers carried by a body are separate objects and follow it here.
  void FollowBody(BodySlot& b) {
    for (std::uint32_t ci : b.colliders) {
      ColliderSlot& c = colliders[ci];
      if (!c.placed || !c.desc.isTrigger) continue;
      c.object->setWorldTransform(StandaloneTransform(c));
      world.updateSingleAabb(c.object.get());
    }
  }

  // The trigger side first when only one of the two is a trigger.
  TriggerEvent Event(TriggerPhase phase, std::uint64_t key) const {
    const std::uint32_t a = PairFirst(key), b = PairSecond(key);
    if (!colliders[a].desc.isTrigger && colliders[b].desc.isTrigger) return {phase, IdOf(b), IdOf(a)};
    return {phase, IdOf(a), IdOf(b)};
  }

  // Exit for every pair the collider is in; the pairs are forgotten.
  void ReleasePairs(std::uint32_t slot, std::vector<TriggerEvent>& events) {
    auto it = std::remove_if(pairs.begin(), pairs.end(), [&](std::uint64_t key) {
      if (PairFirst(key) != slot && PairSecond(key) != slot) return false;
      events.push_back(Event(TriggerPhase::Exit, key));
      return true;
    });
    pairs.erase(it, pairs.end());
  }

  // After the collider's shape or scale changed: resized in place where it can be, rebuilt
  // otherwise.
  void Reshape(std::uint32_t slot);

  void TrackTriggers(std::vector<TriggerEvent>& events);
  // Adds the pairs of `trigger` and whatever of `other` it touches to `scratch`.
  void TouchTrigger(const btCollisionObject& trigger, const btCollisionObject& other);
};

}  // namespace df
