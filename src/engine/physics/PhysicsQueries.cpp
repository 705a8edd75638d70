// Ray casts, sphere overlaps and the debug view of the physics world.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/ShapeQueries.h"

namespace df {

namespace {

// Every collider of a broadphase candidate in the query's layers, described in world space:
// the object itself, or each part of a body's compound. Rays and overlaps answer the shapes
// in closed form from this walk.
template <class Visit>
void ForEachShape(const PhysicsWorld::Impl& impl, std::uint32_t mask, const btBroadphaseProxy* proxy,
                  Visit&& visit) {
  if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return;
  auto describe = [&](int slot, const btCollisionShape& shape, const btTransform& frame) {
    if (slot <= 0 || (impl.colliders[slot].layerBit & mask) == 0) return;
    WorldShape s;
    if (DescribeShape(shape, frame, s)) visit(slot, s);
  };
  const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const btTransform& t = obj->getWorldTransform();
  if (obj->getUserIndex() > 0) {
    describe(obj->getUserIndex(), *obj->getCollisionShape(), t);
    return;
  }
  const auto* compound = static_cast<const btCompoundShape*>(obj->getCollisionShape());
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btCollisionShape* child = compound->getChildShape(i);
    describe(child->getUserIndex(), *child, t * compound->getChildTransform(i));
  }
}

// Gathers every collider a sphere touches: Bullet's contact test would allocate collision
// algorithms and solve for penetration only to be told yes or no.
struct ClosedFormOverlap : btBroadphaseAabbCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  std::uint32_t mask = 0;
  WorldShape probe;
  std::vector<ColliderId>* out = nullptr;

  bool process(const btBroadphaseProxy* proxy) override {
    ForEachShape(*impl, mask, proxy, [&](int slot, const WorldShape& s) {
      if (!ShapesTouch(probe, s)) return;
      const ColliderId id = impl->IdOf(static_cast<std::uint32_t>(slot));
      if (std::find(out->begin(), out->end(), id) == out->end()) out->push_back(id);
    });
    return true;
  }
};

struct RayHitRecord {
  int collider;
  btScalar fraction;
  btVector3 normal;
};

// Walks the broadphase along the ray and answers each collider it reaches in closed form:
// every collider is a box, sphere or capsule, and the general convex cast Bullet would run
// is the costliest part of a ray.
struct ClosedFormRay : btBroadphaseRayCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  std::uint32_t mask = 0;
  btVector3 from, to;
  // First hit: the nearest so far. All hits: every one, in `all`.
  std::vector<RayHitRecord>* all = nullptr;
  int collider = -1;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};

  ClosedFormRay(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom), to(rayTo) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    ForEachShape(*impl, mask, proxy, [&](int slot, const WorldShape& s) {
      btScalar f;
      btVector3 n;
      if (!SegmentHit(s, from, to, f, n)) return;
      if (all) {
        all->push_back({slot, f, n});
      } else if (f < fraction) {  // the first of equally near hits, in walk order, stays
        fraction = f;
        collider = slot;
        normal = n;
      }
    });
    return true;
  }
};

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

WorldHit ToWorldHit(const PhysicsWorld::Impl& impl, const glm::vec3& origin, const RaySetup& ray,
                    const RayHitRecord& r) {
  const PhysicsWorld::Impl::ColliderSlot& c = impl.colliders[r.collider];
  WorldHit h;
  h.distance = r.fraction * ray.length;
  h.point = origin + ray.dir * h.distance;
  h.normal = ToGlm(r.normal);
  h.collider = impl.IdOf(static_cast<std::uint32_t>(r.collider));
  h.body = c.desc.body;
  h.colliderUser = c.desc.user;
  h.ownerUser = c.desc.body ? impl.bodies[c.desc.body.index].desc.user : c.desc.user;
  return h;
}
}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance, std::uint32_t mask, WorldHit& hit) const {
  RaySetup ray;
  if (!MakeRay(_impl->broadphase, origin, direction, maxDistance, ray)) return false;
  ClosedFormRay cb(ray.from, ray.to);
  cb.impl = _impl.get();
  cb.mask = mask;
  _impl->broadphase.rayTest(ray.from, ray.to, cb);
  if (cb.collider <= 0) {
    if (_recordRays) RecordRay(origin, origin + ray.dir * std::min(ray.length, 100.0f), false);
    return false;
  }
  hit = ToWorldHit(*_impl, origin, ray, {cb.collider, cb.fraction, cb.normal});
  if (_recordRays) RecordRay(origin, hit.point, true);
  return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance, std::uint32_t mask,
                             std::vector<WorldHit>& hits) const {
  hits.clear();
  RaySetup ray;
  if (!MakeRay(_impl->broadphase, origin, direction, maxDistance, ray)) return 0;
  thread_local std::vector<RayHitRecord> raw;
  raw.clear();
  ClosedFormRay cb(ray.from, ray.to);
  cb.impl = _impl.get();
  cb.mask = mask;
  cb.all = &raw;
  _impl->broadphase.rayTest(ray.from, ray.to, cb);
  // The walk goes in tree order; nearest first is what callers expect to walk.
  std::sort(raw.begin(), raw.end(), [](const RayHitRecord& a, const RayHitRecord& b) {
    return a.fraction < b.fraction || (a.fraction == b.fraction && a.collider < b.collider);
  });
  for (const RayHitRecord& r : raw) hits.push_back(ToWorldHit(*_impl, origin, ray, r));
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
  const btScalar r = std::max(radius, 1e-4f);
  const btSphereShape sphere(r);
  ClosedFormOverlap cb;
  cb.impl = _impl.get();
  cb.mask = mask;
  cb.out = &out;
  const btVector3 c = ToBt(center);
  if (!DescribeShape(sphere, btTransform(btQuaternion::getIdentity(), c), cb.probe)) return 0;
  _impl->broadphase.aabbTest(c - btVector3(r, r, r), c + btVector3(r, r, r), cb);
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
