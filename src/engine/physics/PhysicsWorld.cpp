#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

namespace df {
namespace {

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

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const PhysicsPose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
PhysicsPose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The platform's drag slows by 1 / (1 + drag * dt) per step; Bullet damps by (1 - d)^dt.
float DampingFromDrag(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const float d = 1.0f - std::pow(1.0f + drag * kFixedStep, -1.0f / kFixedStep);
  return std::clamp(d, 0.0f, 1.0f);
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}
std::uint32_t PairFirst(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::uint32_t PairSecond(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

// Holds the pose a kinematic body is moved to; Bullet derives its velocity from the change,
// which is what lets it push dynamic bodies.
struct BodyMotionState : btMotionState {
  btTransform pose;
  explicit BodyMotionState(const btTransform& t) : pose(t) {}
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override { pose = t; }
};

// Contact pairs exist only where something moves under the solver: static and kinematic
// objects never touch each other, and triggers are tracked by their own queries after the
// step, so neither costs narrow-phase work inside it.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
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

}  // namespace

bool ValidateShape(const ShapeDesc& s, ShapeError* error) {
  auto fail = [&](const char* field, std::string message) {
    if (error) *error = {field, std::move(message)};
    return false;
  };
  char buf[128];
  if (!Finite(s.center)) return fail("center", "is not a finite vector");
  switch (s.type) {
    case ShapeType::Box:
      if (!Finite(s.size)) return fail("size", "is not a finite vector");
      if (s.size.x < 0 || s.size.y < 0 || s.size.z < 0) {
        std::snprintf(buf, sizeof buf, "is negative (%g, %g, %g)", s.size.x, s.size.y,
                      s.size.z);
        return fail("size", buf);
      }
      break;
    case ShapeType::Capsule:
      if (!std::isfinite(s.height) || s.height < 0) {
        std::snprintf(buf, sizeof buf, "is negative or not finite (%g)", s.height);
        return fail("height", buf);
      }
      if (s.direction < 0 || s.direction > 2) {
        std::snprintf(buf, sizeof buf, "must be 0, 1 or 2 (is %d)", s.direction);
        return fail("direction", buf);
      }
      [[fallthrough]];
    case ShapeType::Sphere:
      if (!std::isfinite(s.radius) || s.radius < 0) {
        std::snprintf(buf, sizeof buf, "is negative or not finite (%g)", s.radius);
        return fail("radius", buf);
      }
      break;
  }
  return true;
}

struct PhysicsWorld::Impl {
  struct ColliderSlot {
    std::uint32_t generation = 1;
    bool alive = false;
    ColliderDesc desc;
    std::uint32_t layerBit = 1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a collider under no body, or a trigger
    bool placed = false;  // in the Bullet world, or a child of its body's compound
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
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter pairFilter;

  std::vector<ColliderSlot> colliders = std::vector<ColliderSlot>(1);  // slot 0 unused
  std::vector<BodySlot> bodies = std::vector<BodySlot>(1);
  std::vector<std::uint32_t> freeColliders, freeBodies;
  std::vector<std::uint32_t> triggers;        // slots of live trigger colliders
  std::vector<std::uint64_t> pairs, scratch;  // sorted (trigger, other) slot pairs
  std::vector<std::uint32_t> found;           // one trigger's contacts, reused
  int liveColliders = 0, liveBodies = 0;

  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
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

  std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& s, const glm::vec3& scale,
                                               std::uint32_t slot) const {
    const glm::vec3 k = glm::abs(scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (s.type) {
      case ShapeType::Box: {
        const glm::vec3 half = s.size * k * 0.5f;
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // Thin boxes would otherwise be fattened by the default margin.
        const float minHalf = std::min({half.x, half.y, half.z});
        box->setMargin(std::min(box->getMargin(), minHalf));
        shape = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        shape = std::make_unique<btSphereShape>(s.radius * std::max({k.x, k.y, k.z}));
        break;
      case ShapeType::Capsule: {
        const int axis = s.direction;
        const float across = std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
        const float r = s.radius * across;
        const float cylinder = std::max(0.0f, s.height * k[axis] - 2.0f * r);
        if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
      }
    }
    shape->setUserIndex(static_cast<int>(slot));
    return shape;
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
      if (childrenChanged)
        world.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
      world.updateSingleAabb(&body);
      body.activate(true);
    }
    // Kept for when the body is (re)added to the world.
    body.setUserIndex3(static_cast<int>(bits));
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

  void TrackTriggers(std::vector<TriggerEvent>& events);
};

namespace {

struct FirstHitCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl;
  std::uint32_t mask;
  btVector3 from, to;
  int collider = -1;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
};

struct AllHitsCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl;
  std::uint32_t mask;
  btVector3 from, to;
  struct Raw {
    int collider;
    float fraction;
    btVector3 normal;
  };
  std::vector<Raw>* raw;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
};

// A ray that starts inside a convex shape reports it at fraction 0; the platform does not
// count such a collider as hit, and shots fired from inside their own body rely on that.
bool StartsInside(const btCollisionWorld::LocalRayResult& r) { return r.m_hitFraction <= 0.0f; }

btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  return normalInWorld ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

// Bullet's convex cast can report a near miss of a long ray as a hit far down the ray. A real
// hit lies on the object, so one outside the object's bounds is thrown away.
bool OffTheObject(const btCollisionWorld::LocalRayResult& r, const btVector3& from,
                  const btVector3& to) {
  const btBroadphaseProxy* proxy = r.m_collisionObject->getBroadphaseHandle();
  if (!proxy) return false;
  const btVector3 p = from.lerp(to, r.m_hitFraction);
  const btScalar slack = 0.05f;
  for (int i = 0; i < 3; ++i)
    if (p[i] < proxy->m_aabbMin[i] - slack || p[i] > proxy->m_aabbMax[i] + slack) return true;
  return false;
}

int ChildOf(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

}  // namespace

// Boxes are answered exactly: Bullet rounds a box's edges by its collision margin, so a ray
// grazing an edge may land far from where the box really is, and a near miss may count.
bool ExactBoxHit(const btBoxShape& box, const btTransform& t, const btVector3& from,
                 const btVector3& to, btScalar& fraction, btVector3& normal) {
  const btVector3 a = t.invXform(from), b = t.invXform(to);
  const btVector3 d = b - a;
  const btVector3 half = box.getHalfExtentsWithMargin();
  btScalar enter = 0, exit = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
    btScalar s = -1;
    if (t1 > t2) std::swap(t1, t2), s = 1;
    if (t1 > enter) enter = t1, axis = i, sign = s;
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (axis < 0) return false;  // the origin is inside
  fraction = enter;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = t.getBasis() * n;
  return true;
}

// Whether a ray result counts, and where: the collider's slot, fraction and world normal.
bool AcceptHit(const PhysicsWorld::Impl& impl, std::uint32_t mask,
               const btCollisionWorld::LocalRayResult& r, bool normalInWorld,
               const btVector3& from, const btVector3& to, int& slot, btScalar& fraction,
               btVector3& normal) {
  const int child = ChildOf(r);
  slot = impl.ColliderOf(r.m_collisionObject, child);
  if (slot <= 0 || (impl.colliders[slot].layerBit & mask) == 0) return false;
  const btCollisionShape* shape = impl.colliders[slot].shape.get();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btTransform t = r.m_collisionObject->getWorldTransform();
    if (r.m_collisionObject->getUserIndex() <= 0) {
      const auto* compound = static_cast<const btCompoundShape*>(r.m_collisionObject->getCollisionShape());
      t = t * compound->getChildTransform(child);
    }
    return ExactBoxHit(*static_cast<const btBoxShape*>(shape), t, from, to, fraction, normal);
  }
  if (StartsInside(r) || OffTheObject(r, from, to)) return false;
  fraction = r.m_hitFraction;
  normal = WorldNormal(r, normalInWorld);
  return true;
}

btScalar FirstHitCallback::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                           bool normalInWorld) {
  int slot;
  btScalar fraction;
  btVector3 n;
  if (!AcceptHit(*impl, mask, r, normalInWorld, from, to, slot, fraction, n) ||
      fraction >= m_closestHitFraction)
    return m_closestHitFraction;
  m_closestHitFraction = fraction;
  m_collisionObject = r.m_collisionObject;
  collider = slot;
  normal = n;
  return fraction;
}

btScalar AllHitsCallback::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                          bool normalInWorld) {
  int slot;
  btScalar fraction;
  btVector3 n;
  if (!AcceptHit(*impl, mask, r, normalInWorld, from, to, slot, fraction, n))
    return m_closestHitFraction;
  m_collisionObject = r.m_collisionObject;
  raw->push_back({slot, fraction, n});
  return m_closestHitFraction;
}

namespace {

// Other colliders a trigger touches, by slot.
struct TriggerContactCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl;
  const btCollisionObject* self;
  int selfBody;
  std::vector<std::uint32_t>* found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == self) return false;
    // Every object carries its body's slot (0 for none) in user index 2.
    const int otherBody = other->getUserIndex2();
    if (selfBody == 0 && otherBody == 0) return false;  // two static colliders never meet
    return selfBody == 0 || otherBody != selfBody;      // nor do parts of one body
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.0f) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
    const int slot = other->getCollisionShape()->getUserIndex();
    if (slot > 0) found->push_back(static_cast<std::uint32_t>(slot));
    return 0;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl;
  const btCollisionObject* self;
  std::uint32_t mask;
  std::vector<ColliderId>* out;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self &&
           (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.0f) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
    const int slot = other->getCollisionShape()->getUserIndex();
    if (slot <= 0 || (impl->colliders[slot].layerBit & mask) == 0) return 0;
    const ColliderId id = impl->IdOf(static_cast<std::uint32_t>(slot));
    if (std::find(out->begin(), out->end(), id) == out->end()) out->push_back(id);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::Impl::TrackTriggers(std::vector<TriggerEvent>& events) {
  scratch.clear();
  for (std::uint32_t t : triggers) {
    ColliderSlot& c = colliders[t];
    if (!c.placed) continue;
    found.clear();
    TriggerContactCallback cb;
    cb.impl = this;
    cb.self = c.object.get();
    cb.selfBody = c.desc.body ? static_cast<int>(c.desc.body.index) : 0;
    cb.found = &found;
    world.contactTest(c.object.get(), cb);
    for (std::uint32_t o : found) {
      // Lower slot first whatever is the trigger, so two triggers meet once and a pair
      // survives either side turning into a trigger or back (a capsule passing a vault).
      scratch.push_back(PairKey(std::min(t, o), std::max(t, o)));
    }
  }
  std::sort(scratch.begin(), scratch.end());
  scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());

  // Merge old and new pair lists: both → Stay, new only → Enter, old only → Exit.
  auto emit = [&](TriggerPhase phase, std::uint64_t key) { events.push_back(Event(phase, key)); };
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < scratch.size()) {
    if (j == scratch.size() || (i < pairs.size() && pairs[i] < scratch[j])) {
      emit(TriggerPhase::Exit, pairs[i++]);
    } else if (i == pairs.size() || scratch[j] < pairs[i]) {
      // Stay follows on the entering step too: "every step while inside" includes the first.
      emit(TriggerPhase::Enter, scratch[j]);
      emit(TriggerPhase::Stay, scratch[j++]);
    } else {
      emit(TriggerPhase::Stay, scratch[j++]);
      ++i;
    }
  }
  pairs.swap(scratch);
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const glm::vec3& g) { _impl->world.setGravity(ToBt(g)); }
glm::vec3 PhysicsWorld::gravity() const { return ToGlm(_impl->world.getGravity()); }
btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return _impl->world; }
btRigidBody* PhysicsWorld::BulletBody(BodyId id) {
  Impl::BodySlot* b = _impl->Get(id);
  return b ? b->body.get() : nullptr;
}
int PhysicsWorld::bodyCount() const { return _impl->liveBodies; }
int PhysicsWorld::colliderCount() const { return _impl->liveColliders; }

// ---- bodies ----------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  Impl& m = *_impl;
  std::uint32_t slot;
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m.bodies.size());
    m.bodies.emplace_back();
  }
  Impl::BodySlot& b = m.bodies[slot];
  b.alive = true;
  b.desc = desc;
  b.enabled = true;
  b.placeholder = std::make_unique<btEmptyShape>();
  b.placeholder->setUserIndex(-1);
  // An empty compound has no bounds; the placeholder gives it a point at the body's origin
  // and is never hit nor touched.
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
  b.motion = std::make_unique<BodyMotionState>(ToBt(desc.pose));
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-4f), b.motion.get(),
                                                b.compound.get());
  info.m_friction = kDefaultFriction;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(-1);
  b.body->setUserIndex2(static_cast<int>(slot));
  b.body->setUserIndex3(0);
  m.ApplySettings(b);
  m.AddBodyToWorld(b);
  ++m.liveBodies;
  return m.BodyIdOf(slot);
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b) return;
  const btTransform bodyT = b->body->getWorldTransform();
  // Attached colliders stay where they are, as static colliders.
  const std::vector<std::uint32_t> attached = b->colliders;
  for (std::uint32_t ci : attached) {
    Impl::ColliderSlot& c = m.colliders[ci];
    const btTransform worldT = bodyT * btTransform(ToBt(c.desc.pose.rotation), ToBt(c.desc.pose.position));
    AttachCollider(m.IdOf(ci), BodyId{}, ToPose(worldT));
  }
  m.RemoveBodyFromWorld(*b);
  b->body.reset();
  b->motion.reset();
  b->compound.reset();
  b->placeholder.reset();
  b->colliders.clear();
  b->alive = false;
  ++b->generation;
  m.freeBodies.push_back(id.index);
  --m.liveBodies;
}

bool PhysicsWorld::IsValid(BodyId id) const { return _impl->Get(id) != nullptr; }

void* PhysicsWorld::BodyUser(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? b->desc.user : nullptr;
}

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b || b->enabled == enabled) return;
  if (!enabled) {
    for (std::uint32_t ci : b->colliders) {
      m.ReleasePairs(ci, _events);
      if (m.colliders[ci].desc.isTrigger) m.Unplace(ci);
    }
    m.RemoveBodyFromWorld(*b);
    b->enabled = false;
  } else {
    b->enabled = true;
    m.AddBodyToWorld(*b);
    m.RefreshBody(*b);
    for (std::uint32_t ci : b->colliders)
      if (m.colliders[ci].desc.isTrigger) m.Place(ci);
  }
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b) return;
  const btTransform t = ToBt(pose);
  btRigidBody& body = *b->body;
  b->motion->pose = t;
  if (b->desc.isKinematic) {
    // The interpolation transform keeps the last step's pose, so the next step still sees
    // the whole move and gives the body the velocity that pushes others.
    body.setWorldTransform(t);
    if ((t.getOrigin() - body.getInterpolationWorldTransform().getOrigin()).length() >
        kTeleportDistance)
      body.setInterpolationWorldTransform(t);
  } else {
    body.setCenterOfMassTransform(t);
    body.activate(true);
  }
  b->desc.pose = pose;
  if (b->inWorld) m.world.updateSingleAabb(&body);
  m.FollowBody(*b);
}

PhysicsPose PhysicsWorld::BodyPose(BodyId id) const {
  Impl::BodySlot* b = _impl->Get(id);
  return b ? ToPose(b->body->getWorldTransform()) : PhysicsPose{};
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.mass = mass;
    _impl->RefreshBody(*b);
  }
}
void PhysicsWorld::SetDrag(BodyId id, float drag) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.drag = drag;
    b->body->setDamping(DampingFromDrag(drag), DampingFromDrag(b->desc.angularDrag));
  }
}
void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.angularDrag = angularDrag;
    b->body->setDamping(DampingFromDrag(b->desc.drag), DampingFromDrag(angularDrag));
  }
}
void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.useGravity = useGravity;
    _impl->ApplyGravity(*b);
    b->body->activate(true);
  }
}
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b || b->desc.isKinematic == kinematic) return;
  // Bullet files static/kinematic and dynamic bodies differently; re-add to switch.
  const bool wasIn = b->inWorld;
  m.RemoveBodyFromWorld(*b);
  b->desc.isKinematic = kinematic;
  m.ApplySettings(*b);
  if (wasIn) m.AddBodyToWorld(*b);
  m.RefreshBody(*b);
}
void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.constraints = constraints;
    _impl->ApplySettings(*b);
  }
}
const BodyDesc& PhysicsWorld::BodySettings(BodyId id) const {
  static const BodyDesc kNone{};
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? b->desc : kNone;
}
glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? ToGlm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& v) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
  b->body->activate(true);
}
glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? ToGlm(b->body->getAngularVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& w) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btVector3 v = ToBt(w) * b->body->getAngularFactor();
  if (v.length() > kMaxAngularSpeed) v *= kMaxAngularSpeed / v.length();
  b->body->setAngularVelocity(v);
  b->body->activate(true);
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btRigidBody& body = *b->body;
  const btScalar mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: body.applyCentralForce(ToBt(force) * mass); break;
    case ForceMode::Impulse: body.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: body.applyCentralImpulse(ToBt(force) * mass); break;
  }
  body.activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const glm::vec3& force,
                                      const glm::vec3& worldPoint, ForceMode mode) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btRigidBody& body = *b->body;
  const btVector3 rel = ToBt(worldPoint) - body.getCenterOfMassPosition();
  const btScalar mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: body.applyForce(ToBt(force), rel); break;
    case ForceMode::Acceleration: body.applyForce(ToBt(force) * mass, rel); break;
    case ForceMode::Impulse: body.applyImpulse(ToBt(force), rel); break;
    case ForceMode::VelocityChange: body.applyImpulse(ToBt(force) * mass, rel); break;
  }
  body.activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btRigidBody& body = *b->body;
  switch (mode) {
    case ForceMode::Force: body.applyTorque(ToBt(torque)); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(ToBt(torque)); break;
    // Mass-independent modes change the spin directly (over one step for acceleration).
    case ForceMode::Acceleration:
      body.setAngularVelocity(body.getAngularVelocity() +
                              ToBt(torque) * kFixedStep * body.getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b && b->body->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyId id) {
  if (Impl::BodySlot* b = _impl->Get(id)) b->body->activate(true);
}

// ---- colliders -------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc, ShapeError* error) {
  Impl& m = *_impl;
  if (!ValidateShape(desc.shape, error)) return {};
  if (desc.body && !m.Get(desc.body)) {
    if (error) *error = {"body", "is not a live body"};
    return {};
  }
  std::uint32_t slot;
  if (!m.freeColliders.empty()) {
    slot = m.freeColliders.back();
    m.freeColliders.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m.colliders.size());
    m.colliders.emplace_back();
  }
  Impl::ColliderSlot& c = m.colliders[slot];
  c.alive = true;
  c.desc = desc;
  c.layerBit = 1u << std::clamp(desc.layer, 0, Layers::kCount - 1);
  c.shape = m.BuildShape(desc.shape, desc.scale, slot);
  c.placed = false;
  if (desc.body) m.bodies[desc.body.index].colliders.push_back(slot);
  if (desc.isTrigger) m.triggers.push_back(slot);
  m.Place(slot);
  ++m.liveColliders;
  return m.IdOf(slot);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return;
  m.ReleasePairs(id.index, _events);
  m.Unplace(id.index);
  if (c->desc.body) std::erase(m.bodies[c->desc.body.index].colliders, id.index);
  if (c->desc.isTrigger) std::erase(m.triggers, id.index);
  c->object.reset();
  c->shape.reset();
  c->alive = false;
  ++c->generation;
  m.freeColliders.push_back(id.index);
  --m.liveColliders;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return _impl->Get(id) != nullptr; }
void* PhysicsWorld::ColliderUser(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.user : nullptr;
}
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.body : BodyId{};
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.layer : -1;
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c && c->desc.isTrigger;
}
bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c && c->desc.enabled;
}
const ShapeDesc& PhysicsWorld::Shape(ColliderId id) const {
  static const ShapeDesc kNone{};
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.shape : kNone;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.enabled == enabled) return;
  c->desc.enabled = enabled;
  if (enabled) {
    m.Place(id.index);
  } else {
    m.ReleasePairs(id.index, _events);
    m.Unplace(id.index);
  }
}

bool PhysicsWorld::SetShape(ColliderId id, const ShapeDesc& shape, ShapeError* error) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return false;
  if (!ValidateShape(shape, error)) return false;
  const bool wasPlaced = c->placed;
  m.Unplace(id.index);
  c->desc.shape = shape;
  c->shape = m.BuildShape(shape, c->desc.scale, id.index);
  if (wasPlaced) m.Place(id.index);
  return true;
}

void PhysicsWorld::SetScale(ColliderId id, const glm::vec3& scale) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.scale == scale) return;
  const bool wasPlaced = c->placed;
  m.Unplace(id.index);
  c->desc.scale = scale;
  c->shape = m.BuildShape(c->desc.shape, scale, id.index);
  if (wasPlaced) m.Place(id.index);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.layer == layer) return;
  const bool wasPlaced = c->placed;
  m.Unplace(id.index);
  c->desc.layer = layer;
  c->layerBit = 1u << std::clamp(layer, 0, Layers::kCount - 1);
  if (wasPlaced) m.Place(id.index);
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.isTrigger == isTrigger) return;
  // Pairs are kept: the next step ends those that no longer involve a trigger.
  const bool wasPlaced = c->placed;
  m.Unplace(id.index);
  c->desc.isTrigger = isTrigger;
  if (isTrigger) m.triggers.push_back(id.index);
  else std::erase(m.triggers, id.index);
  if (wasPlaced) m.Place(id.index);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const PhysicsPose& pose) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return;
  c->desc.pose = pose;
  if (!c->placed) return;
  if (c->desc.body && !c->desc.isTrigger) {
    Impl::BodySlot& b = m.bodies[c->desc.body.index];
    const int child = m.ChildIndex(b, c->shape.get());
    if (child >= 0) b.compound->updateChildTransform(child, Impl::ShapeFrame(*c), true);
    m.RefreshBody(b, false);
    return;
  }
  c->object->setWorldTransform(m.StandaloneTransform(*c));
  m.world.updateSingleAabb(c->object.get());
}

PhysicsPose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  if (!c) return {};
  if (!c->desc.body) return c->desc.pose;
  const btTransform bodyT = _impl->bodies[c->desc.body.index].body->getWorldTransform();
  return ToPose(bodyT * ToBt(c->desc.pose));
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, const PhysicsPose& pose) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return;
  if (body && !m.Get(body)) body = {};
  m.Unplace(id.index);
  if (c->desc.body) std::erase(m.bodies[c->desc.body.index].colliders, id.index);
  c->desc.body = body;
  c->desc.pose = pose;
  if (body) m.bodies[body.index].colliders.push_back(id.index);
  m.Place(id.index);
}

// ---- step and queries ------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  Impl& m = *_impl;
  if (dt > 0.0f) m.world.stepSimulation(dt, 0);
  for (std::size_t i = 1; i < m.bodies.size(); ++i) {
    Impl::BodySlot& b = m.bodies[i];
    if (!b.alive || !b.inWorld) continue;
    if (!b.desc.isKinematic) {
      btRigidBody& body = *b.body;
      const btVector3 w = body.getAngularVelocity();
      if (w.length2() > kMaxAngularSpeed * kMaxAngularSpeed)
        body.setAngularVelocity(w * (kMaxAngularSpeed / w.length()));
    }
    m.FollowBody(b);
  }
  m.TrackTriggers(_events);
}

bool PhysicsWorld::AreTouching(ColliderId a, ColliderId b) const {
  const Impl& m = *_impl;
  if (!m.Get(a) || !m.Get(b)) return false;
  const bool sorted = std::binary_search(m.pairs.begin(), m.pairs.end(), PairKey(a.index, b.index));
  return sorted || std::binary_search(m.pairs.begin(), m.pairs.end(), PairKey(b.index, a.index));
}

namespace {
struct RaySetup {
  btVector3 from, to;
  float length;  // of the segment cast, which may stop short of the asked distance
  glm::vec3 dir;
};
// The segment is cut where it leaves the bounds of everything in the world: nothing lies
// beyond, and Bullet's ray test loses precision with the segment's length (an "unlimited"
// ray of thousands of units reports near misses as hits).
bool MakeRay(const btBroadphaseInterface& broadphase, const glm::vec3& origin,
             const glm::vec3& direction, float maxDistance, RaySetup& out) {
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 0.0f) || !Finite(origin) || !(maxDistance > 0.0f)) return false;
  out.dir = direction / std::sqrt(len2);
  float tMin = 0.0f;
  float tMax = std::isfinite(maxDistance) ? maxDistance : kUnlimitedRayLength;
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  for (int i = 0; i < 3; ++i) {
    const float o = origin[i], d = out.dir[i];
    if (std::abs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2 + 0.01f);
    if (tMin > tMax) return false;
  }
  out.length = tMax;
  out.from = ToBt(origin);
  out.to = ToBt(origin + out.dir * out.length);
  return true;
}
}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance, std::uint32_t mask, WorldHit& hit) const {
  RaySetup ray;
  if (!MakeRay(_impl->broadphase, origin, direction, maxDistance, ray)) return false;
  FirstHitCallback cb;
  cb.impl = _impl.get();
  cb.mask = mask;
  cb.from = ray.from;
  cb.to = ray.to;
  _impl->world.rayTest(ray.from, ray.to, cb);
  if (cb.collider <= 0) {
    if (_recordRays) RecordRay(origin, origin + ray.dir * std::min(ray.length, 100.0f), false);
    return false;
  }
  const Impl::ColliderSlot& c = _impl->colliders[cb.collider];
  hit.distance = cb.m_closestHitFraction * ray.length;
  hit.point = origin + ray.dir * hit.distance;
  hit.normal = ToGlm(cb.normal.normalized());
  hit.collider = _impl->IdOf(static_cast<std::uint32_t>(cb.collider));
  hit.body = c.desc.body;
  hit.colliderUser = c.desc.user;
  hit.ownerUser = c.desc.body ? _impl->bodies[c.desc.body.index].desc.user : c.desc.user;
  if (_recordRays) RecordRay(origin, hit.point, true);
  return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance, std::uint32_t mask,
                             std::vector<WorldHit>& hits) const {
  hits.clear();
  RaySetup ray;
  if (!MakeRay(_impl->broadphase, origin, direction, maxDistance, ray)) return 0;
  thread_local std::vector<AllHitsCallback::Raw> raw;
  raw.clear();
  AllHitsCallback cb;
  cb.impl = _impl.get();
  cb.mask = mask;
  cb.raw = &raw;
  cb.from = ray.from;
  cb.to = ray.to;
  _impl->world.rayTest(ray.from, ray.to, cb);
  // Bullet reports in tree order; nearest first is what callers expect to walk.
  std::sort(raw.begin(), raw.end(), [](const auto& a, const auto& b) {
    return a.fraction < b.fraction || (a.fraction == b.fraction && a.collider < b.collider);
  });
  for (const auto& r : raw) {
    const Impl::ColliderSlot& c = _impl->colliders[r.collider];
    WorldHit h;
    h.distance = r.fraction * ray.length;
    h.point = origin + ray.dir * h.distance;
    h.normal = ToGlm(r.normal.normalized());
    h.collider = _impl->IdOf(static_cast<std::uint32_t>(r.collider));
    h.body = c.desc.body;
    h.colliderUser = c.desc.user;
    h.ownerUser = c.desc.body ? _impl->bodies[c.desc.body.index].desc.user : c.desc.user;
    hits.push_back(h);
  }
  if (_recordRays) {
    const glm::vec3 end = hits.empty() ? origin + ray.dir * std::min(ray.length, 100.0f)
                                       : hits.back().point;
    RecordRay(origin, end, !hits.empty());
  }
  return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask,
                                std::vector<ColliderId>& out) const {
  out.clear();
  if (!(radius >= 0.0f) || !Finite(center)) return 0;
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.impl = _impl.get();
  cb.self = &probe;
  cb.mask = mask;
  cb.out = &out;
  _impl->world.contactTest(&probe, cb);
  std::sort(out.begin(), out.end(),
            [](const ColliderId& a, const ColliderId& b) { return a.index < b.index; });
  return static_cast<int>(out.size());
}

// ---- debug view ------------------------------------------------------------------------

void PhysicsWorld::RecordRay(const glm::vec3& from, const glm::vec3& to, bool hit) const {
  if (_rays.size() < kMaxRecordedRays) _rays.push_back({from, to, hit});
}

void PhysicsWorld::DrawDebug(PhysicsDebugLines& out) const {
  Impl& m = *_impl;
  LineCollector lines;
  lines.out = &out;
  m.world.setDebugDrawer(&lines);
  const glm::vec4 kStatic{0.3f, 0.9f, 0.3f, 1.0f};
  const glm::vec4 kBody{0.3f, 0.8f, 1.0f, 1.0f};
  const glm::vec4 kTrigger{1.0f, 0.8f, 0.2f, 1.0f};
  for (std::size_t i = 1; i < m.colliders.size(); ++i) {
    const Impl::ColliderSlot& c = m.colliders[i];
    if (!c.alive || !c.placed) continue;
    btTransform t;
    if (c.desc.isTrigger || !c.desc.body) {
      t = c.object->getWorldTransform();
    } else {
      const Impl::BodySlot& b = m.bodies[c.desc.body.index];
      if (!b.inWorld) continue;
      t = b.body->getWorldTransform() * Impl::ShapeFrame(c);
    }
    lines.color = c.desc.isTrigger ? kTrigger : c.desc.body ? kBody : kStatic;
    m.world.debugDrawObject(t, c.shape.get(), btVector3(0, 0, 0));
  }
  m.world.setDebugDrawer(nullptr);
  for (const RayRecord& r : _rays)
    out.Add(r.from, r.to, r.hit ? glm::vec4(1.0f, 0.25f, 0.25f, 1.0f)
                                : glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));
  _rays.clear();
}

}  // namespace df
