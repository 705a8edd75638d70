// Ray casts and trigger contacts on a large random yard of boxes, spheres and capsules
// (standalone, under bodies, scaled, turned, on many layers), checked against the answers
// recorded from Bullet's general convex path in fixtures/query-record.txt. Bullet's convex cast
// stops up to a few centimetres short of a sphere or capsule, so it reports some hits short and
// takes some grazing misses for hits (and a ray starting just outside for one starting
// inside); the closed-form answers are exact (ShapeQueriesTest). Distances may differ by that
// tolerance, and a handful of grazing rays may differ in what they hit; which pairs of
// colliders touch may not differ at all.
//
// DAYFALL_RECORD_QUERIES=1 writes the record from the build under test instead of checking.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace df {
namespace {

const char* const kRecord = DAYFALL_SOURCE_DIR "/tests/physics/fixtures/query-record.txt";

struct Yard {
  PhysicsWorld world;
  std::vector<ColliderId> colliders;  // creation order names them in the record
  std::map<std::uint32_t, int> indexOfSlot;

  int IndexOf(ColliderId id) const {
    auto it = indexOfSlot.find(id.index);
    return it == indexOfSlot.end() ? -1 : it->second;
  }
  void Add(const ColliderDesc& d) {
    const ColliderId id = world.CreateCollider(d);
    ASSERT_TRUE(id);
    indexOfSlot[id.index] = static_cast<int>(colliders.size());
    colliders.push_back(id);
  }

  Yard() {
    std::mt19937 rng(2038);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f), unit(0.0f, 1.0f), angle(-180.0f, 180.0f);
    auto shape = [&](int kind) {
      ShapeDesc s;
      s.type = kind == 0 ? ShapeType::Box : kind == 1 ? ShapeType::Sphere : ShapeType::Capsule;
      s.size = {0.1f + 3.0f * unit(rng), 0.1f + 3.0f * unit(rng), 0.1f + 3.0f * unit(rng)};
      s.radius = 0.1f + unit(rng);
      s.height = 0.2f + 3.0f * unit(rng);
      s.direction = static_cast<int>(unit(rng) * 2.999f);
      s.center = {unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f};
      return s;
    };
    auto pose = [&](PhysicsPose& p, float spread) {
      p.position = {pos(rng) * spread, 3.0f * unit(rng) * spread, pos(rng) * spread};
      p.rotation = glm::quat(glm::radians(glm::vec3(angle(rng) * 0.3f, angle(rng), angle(rng) * 0.3f)));
    };
    for (int i = 0; i < 420; ++i) {
      ColliderDesc d;
      d.shape = shape(i % 3);
      pose(d.pose, 1.0f);
      d.layer = static_cast<int>(unit(rng) * 8.0f);
      d.isTrigger = i % 7 == 0;
      if (i % 11 == 0) d.scale = {0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)};
      Add(d);
    }
    // Characters: a body carrying a capsule, a head and a few boxes, plus a trigger.
    for (int b = 0; b < 40; ++b) {
      BodyDesc bd;
      bd.isKinematic = true;
      pose(bd.pose, 1.0f);
      const BodyId body = world.CreateBody(bd);
      for (int c = 0; c < 5; ++c) {
        ColliderDesc d;
        d.shape = shape(c == 0 ? 2 : c == 1 ? 1 : 0);
        pose(d.pose, 0.05f);
        d.body = body;
        d.layer = static_cast<int>(unit(rng) * 8.0f);
        d.isTrigger = c == 4;
        Add(d);
      }
    }
    world.Step(0.02f);
  }
};

struct Ray {
  glm::vec3 origin, direction;
  float maxDistance;
  std::uint32_t mask;
};

std::vector<Ray> Rays() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-22.0f, 22.0f), unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
  const std::uint32_t masks[] = {Layers::kEverything, 0x0Fu, 0xF0u, 0x55u, 0x01u};
  std::vector<Ray> rays;
  for (int i = 0; i < 3000; ++i) {
    Ray r;
    r.origin = {pos(rng), 4.0f * unit(rng), pos(rng)};
    r.direction = {sym(rng), 0.4f * sym(rng), sym(rng)};
    if (glm::length(r.direction) < 1e-3f) r.direction = {1, 0, 0};
    r.maxDistance = i % 3 == 0 ? kUnlimitedDistance : 1.0f + 30.0f * unit(rng);
    r.mask = masks[i % 5];
    rays.push_back(r);
  }
  return rays;
}

// One line per ray: the first hit (index, distance, normal) then every hit (index, distance).
std::string Answer(const Yard& y, const Ray& r, std::vector<WorldHit>& all) {
  std::ostringstream out;
  out.precision(5);
  WorldHit hit;
  if (y.world.Raycast(r.origin, r.direction, r.maxDistance, r.mask, hit)) {
    out << y.IndexOf(hit.collider) << ' ' << hit.distance << ' ' << hit.normal.x << ' ' << hit.normal.y << ' '
        << hit.normal.z;
  } else {
    out << "-1 0 0 0 0";
  }
  y.world.RaycastAll(r.origin, r.direction, r.maxDistance, r.mask, all);
  out << " |";
  for (const WorldHit& h : all) out << ' ' << y.IndexOf(h.collider) << ' ' << h.distance;
  return out.str();
}

std::string Pairs(const Yard& y) {
  std::ostringstream out;
  for (std::size_t i = 0; i < y.colliders.size(); ++i)
    for (std::size_t j = i + 1; j < y.colliders.size(); ++j)
      if (y.world.AreTouching(y.colliders[i], y.colliders[j])) out << i << ' ' << j << ' ';
  return out.str();
}

bool Near(float a, float b) { return std::abs(a - b) <= 4e-2f + 2e-4f * std::abs(a); }

// False when the two answers differ in which colliders the ray hits; distances and normals
// of the colliders both hit must agree within the convex cast's tolerance.
bool SameColliders(const std::string& want, const std::string& got, std::size_t ray) {
  std::istringstream w(want), g(got);
  int wi, gi;
  float wd, gd, wn[3], gn[3];
  w >> wi >> wd >> wn[0] >> wn[1] >> wn[2];
  g >> gi >> gd >> gn[0] >> gn[1] >> gn[2];
  if (wi == gi && wi >= 0) {
    EXPECT_TRUE(Near(wd, gd)) << "ray " << ray << " distance\n want " << want << "\n got  " << got;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(wn[k], gn[k], 0.25f) << "ray " << ray << " normal\n want " << want << "\n got  " << got;
  }
  std::string bar;
  w >> bar;
  g >> bar;
  std::map<int, float> wantAll, gotAll;
  for (int i; w >> i >> wd;) wantAll[i] = wd;
  for (int i; g >> i >> gd;) gotAll[i] = gd;
  bool same = wi == gi && wantAll.size() == gotAll.size();
  for (const auto& [i, d] : wantAll) {
    auto it = gotAll.find(i);
    if (it == gotAll.end()) {
      same = false;
      continue;
    }
    EXPECT_TRUE(Near(d, it->second)) << "ray " << ray << " collider " << i << "\n want " << want << "\n got  " << got;
  }
  return same;
}

TEST(QueryRecord, RaysAndTriggerContactsMatchTheRecordedAnswers) {
  Yard yard;
  const std::vector<Ray> rays = Rays();
  std::vector<WorldHit> all;
  std::vector<std::string> answers;
  for (const Ray& r : rays) answers.push_back(Answer(yard, r, all));
  const std::string pairs = Pairs(yard);

  if (const char* record = std::getenv("DAYFALL_RECORD_QUERIES"); record && *record == '1') {
    std::ofstream out(kRecord);
    out << pairs << '\n';
    for (const std::string& a : answers) out << a << '\n';
    ASSERT_TRUE(out.good()) << kRecord;
    GTEST_SKIP() << "recorded " << kRecord;
  }

  std::ifstream in(kRecord);
  ASSERT_TRUE(in) << kRecord;
  std::string wantPairs;
  std::getline(in, wantPairs);
  EXPECT_EQ(pairs, wantPairs) << "trigger contacts";
  int hits = 0, differ = 0;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    std::string want;
    ASSERT_TRUE(std::getline(in, want)) << "the record ends at ray " << i;
    differ += !SameColliders(want, answers[i], i);
    hits += want.rfind("-1 ", 0) != 0;
  }
  EXPECT_LE(differ, static_cast<int>(rays.size()) / 100) << "rays that hit other colliders than recorded";
  // The yard is dense enough that the record says something about most rays.
  EXPECT_GT(hits, static_cast<int>(rays.size()) / 4);
  EXPECT_GT(wantPairs.size(), 100u);
}

// What OverlapSphere answered before it went closed form: Bullet's contact test of a sphere,
// touching (distance <= 0) colliders of the mask's layers, triggers included.
struct ContactTestReference : btCollisionWorld::ContactResultCallback {
  const Yard* yard = nullptr;
  const btCollisionObject* probe = nullptr;
  std::uint32_t mask = 0;
  std::vector<int> found;  // yard indices

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != probe &&
           (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.0f) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
    const int slot = other->getCollisionShape()->getUserIndex();
    auto it = yard->indexOfSlot.find(static_cast<std::uint32_t>(slot));
    if (slot <= 0 || it == yard->indexOfSlot.end()) return 0;
    const ColliderId id = yard->colliders[static_cast<std::size_t>(it->second)];
    if (((1u << yard->world.ColliderLayer(id)) & mask) == 0) return 0;
    if (std::find(found.begin(), found.end(), it->second) == found.end()) found.push_back(it->second);
    return 0;
  }
};

TEST(QueryRecord, SphereOverlapsMatchBulletsContactTest) {
  Yard yard;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-22.0f, 22.0f), unit(0.0f, 1.0f);
  const std::uint32_t masks[] = {Layers::kEverything, 0x0Fu, 0xF0u, 0x55u, 0x01u};
  std::vector<ColliderId> got;
  int nonEmpty = 0;
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 centre(pos(rng), 4.0f * unit(rng), pos(rng));
    const float radius = i % 10 == 0 ? 0.0f : 0.05f + 4.0f * unit(rng);
    const std::uint32_t mask = masks[i % 5];

    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
    ContactTestReference want;
    want.yard = &yard;
    want.probe = &probe;
    want.mask = mask;
    yard.world.bullet().contactTest(&probe, want);
    std::sort(want.found.begin(), want.found.end());

    yard.world.OverlapSphere(centre, radius, mask, got);
    std::vector<int> gotIndices;
    for (const ColliderId& id : got) gotIndices.push_back(yard.IndexOf(id));
    std::sort(gotIndices.begin(), gotIndices.end());
    EXPECT_EQ(gotIndices, want.found) << "sphere " << i << " at " << centre.x << ' ' << centre.y << ' '
                                      << centre.z << " radius " << radius << " mask " << mask;
    nonEmpty += !want.found.empty();
  }
  // Most probes find something, so the comparison is not of empty answers.
  EXPECT_GT(nonEmpty, 1000);
}

}  // namespace
}  // namespace df
