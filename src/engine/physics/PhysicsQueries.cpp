// Ray casts, sphere overlaps and the debug view of the physics world.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace df {

namespace {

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
