// The Bullet wrapper on its own: queries, layers, body ownership of hits, trigger pairs and
// the simulation basics, driven with plain descriptions and fixed 0.02 s steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../TestLayers.h"
#include "engine/physics/PhysicsWorld.h"

namespace df {
namespace {

constexpr float kStep = 0.02f;
const int kCollider = dftest::TestLayer("Collider");
const int kDeathTrigger = dftest::TestLayer("DeathTrigger");
const int kEnemy = dftest::TestLayer("Enemy");
const int kFPSTarget = dftest::TestLayer("FPSTarget");

ShapeDesc Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.size = size;
  s.center = center;
  return s;
}
ShapeDesc Sphere(float r) {
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  s.radius = r;
  return s;
}
ShapeDesc Capsule(float height, float radius, glm::vec3 center) {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.height = height;
  s.radius = radius;
  s.center = center;
  return s;
}
ColliderDesc At(ShapeDesc shape, glm::vec3 pos, int layer = 0, bool trigger = false) {
  ColliderDesc d;
  d.shape = shape;
  d.pose.position = pos;
  d.layer = layer;
  d.isTrigger = trigger;
  return d;
}

struct Counts {
  int enter = 0, stay = 0, exit = 0;
};
Counts CountFor(const PhysicsWorld& w, ColliderId trigger) {
  Counts c;
  for (const TriggerEvent& e : w.events()) {
    if (!(e.trigger == trigger) && !(e.other == trigger)) continue;
    if (e.phase == TriggerPhase::Enter) ++c.enter;
    if (e.phase == TriggerPhase::Stay) ++c.stay;
    if (e.phase == TriggerPhase::Exit) ++c.exit;
  }
  return c;
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld world;
  ColliderId Ground() {
    return world.CreateCollider(At(Box({100, 1, 100}), {0, -0.5f, 0}, kCollider));
  }
};

// A wall at z = 10 with a trigger volume in front of it at z = 5.
TEST_F(PhysicsWorldTest, RayPassesThroughMaskedTriggerToWallBehind) {
  int wallTag = 0, triggerTag = 0;
  ColliderDesc wall = At(Box({10, 10, 1}), {0, 0, 10}, 0);
  wall.user = &wallTag;
  ColliderDesc trigger = At(Box({4, 4, 2}), {0, 0, 5}, kDeathTrigger, true);
  trigger.user = &triggerTag;
  const ColliderId wallId = world.CreateCollider(wall);
  const ColliderId triggerId = world.CreateCollider(trigger);
  ASSERT_TRUE(wallId && triggerId);

  struct Case {
    std::uint32_t mask;
    void* expect;
    float distance;
  };
  const Case cases[] = {
      {Layers::AllExcept({"Collider", "RagdollTrigger", "DeathTrigger"}), &wallTag, 9.5f},
      {Layers::kEverything, &triggerTag, 4.0f},  // triggers are hit unless masked out
      {Layers::AllExcept({"Default", "DeathTrigger"}), nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    WorldHit hit;
    const bool got = world.Raycast({0, 0, 0}, {0, 0, 1}, kUnlimitedDistance, c.mask, hit);
    if (!c.expect) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.colliderUser, c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
  // A finite ray that stops short of the wall hits nothing once the trigger is masked out.
  WorldHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 9.0f,
                             Layers::AllExcept({"DeathTrigger"}), hit));
}

TEST_F(PhysicsWorldTest, RaycastAllReturnsEveryColliderNearestFirst) {
  std::vector<ColliderId> placed;
  // Created far to near, so Bullet's own order is unlikely to be the distance order.
  for (int z : {12, 9, 6, 3})
    placed.push_back(world.CreateCollider(At(Box({1, 1, 1}), {0, 0, float(z)}, 0, z == 6)));
  world.CreateCollider(At(Box({1, 1, 1}), {5, 0, 6}));  // off the ray

  std::vector<WorldHit> hits;
  ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 2}, kUnlimitedDistance, Layers::kEverything,
                             hits),
            4);
  const float expected[] = {2.5f, 5.5f, 8.5f, 11.5f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f);
    EXPECT_EQ(hits[i].collider, placed[3 - i]);
  }
  // The layer mask and the length apply to every hit.
  world.SetLayer(placed[1], kCollider);
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 10.0f, Layers::AllExcept({"Collider"}),
                             hits),
            2);
}

// The enemy's root has the rigid body and its capsule; a head hit zone sits on a child
// object under the same body.
TEST_F(PhysicsWorldTest, HitNamesTheBodyAColliderBelongsTo) {
  int enemyRoot = 0, headZone = 0, crate = 0;
  BodyDesc bd;
  bd.isKinematic = true;
  bd.pose.position = {0, 0, 10};
  bd.user = &enemyRoot;
  const BodyId body = world.CreateBody(bd);
  ColliderDesc capsule = At(Capsule(2, 0.4f, {0, 1, 0}), {0, 0, 0}, kEnemy);
  capsule.body = body;
  capsule.user = &enemyRoot;
  ColliderDesc head = At(Sphere(0.3f), {0, 1.7f, -0.5f}, kFPSTarget);  // in front of the capsule
  head.body = body;
  head.user = &headZone;
  ColliderDesc crateDesc = At(Box({1, 1, 1}), {3, 1, 10});
  crateDesc.user = &crate;
  world.CreateCollider(capsule);
  const ColliderId headId = world.CreateCollider(head);
  world.CreateCollider(crateDesc);

  WorldHit hit;
  ASSERT_TRUE(world.Raycast({0, 1.7f, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything,
                            hit));
  EXPECT_EQ(hit.collider, headId);
  EXPECT_EQ(hit.colliderUser, &headZone);
  EXPECT_EQ(hit.ownerUser, &enemyRoot);
  EXPECT_EQ(hit.body, body);
  EXPECT_NEAR(hit.distance, 10.0f - 0.5f - 0.3f, 1e-3f);

  // Masking out the hit zone's layer reaches the body capsule; same owner.
  ASSERT_TRUE(world.Raycast({0, 1.7f, 0}, {0, 0, 1}, kUnlimitedDistance,
                            Layers::AllExcept({"FPSTarget"}), hit));
  EXPECT_EQ(hit.colliderUser, &enemyRoot);
  EXPECT_EQ(hit.ownerUser, &enemyRoot);
  // 1.7 is in the top cap (centre 1.6): half-width sqrt(0.4² − 0.1²).
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(0.16f - 0.01f), 2e-3f);

  // The body moves and its colliders with it.
  world.SetBodyPose(body, {{0, 0, 20}, glm::quat(1, 0, 0, 0)});
  world.Step(kStep);
  ASSERT_TRUE(world.Raycast({0, 1.0f, 0}, {0, 0, 1}, kUnlimitedDistance,
                            Layers::AllExcept({"FPSTarget"}), hit));
  EXPECT_NEAR(hit.distance, 19.6f, 1e-3f);

  // A collider under no body is its own owner.
  ASSERT_TRUE(world.Raycast({3, 1, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, hit));
  EXPECT_EQ(hit.ownerUser, &crate);
  EXPECT_FALSE(hit.body);
}

// Bullet rounds box edges by the collision margin and loses precision on long rays; shots
// that graze a wall's edge must still report the wall's true face.
TEST_F(PhysicsWorldTest, BoxHitsAreExactForObliqueAndGrazingRays) {
  const glm::quat yaw = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  ColliderDesc wall = At(Box({4, 3, 0.5f}, {0, 1.5f, 0}), {2, 0, 10});
  wall.pose.rotation = yaw;
  const ColliderId id = world.CreateCollider(wall);
  // Analytic: the ray in the box's frame against its slabs.
  auto expected = [&](glm::vec3 o, glm::vec3 d) {
    const glm::quat inv = glm::inverse(yaw);
    const glm::vec3 lo = inv * (o - glm::vec3(2, 1.5f, 10)), ld = inv * d;
    const glm::vec3 half(2, 1.5f, 0.25f);
    float t0 = 0, t1 = 1e9f;
    for (int i = 0; i < 3; ++i) {
      float a = (-half[i] - lo[i]) / ld[i], b = (half[i] - lo[i]) / ld[i];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    }
    return t0 <= t1 ? t0 : -1.0f;
  };
  int hits = 0;
  for (int i = 0; i <= 40; ++i) {
    // Sweep across the wall's right edge and top edge, including near misses.
    const float u = -0.2f + 0.01f * float(i);
    const glm::vec3 edge = glm::vec3(2, 1.5f, 10) + yaw * glm::vec3(2.0f + u, 1.5f + u, 0);
    const glm::vec3 o(-3, 0.5f, -2);
    const glm::vec3 d = glm::normalize(edge - o);
    const float want = expected(o, d);
    WorldHit hit;
    const bool got = world.Raycast(o, d, kUnlimitedDistance, Layers::kEverything, hit);
    ASSERT_EQ(got, want >= 0) << "offset " << u;
    if (!got) continue;
    ++hits;
    EXPECT_EQ(hit.collider, id);
    EXPECT_NEAR(hit.distance, want, 1e-3f) << "offset " << u;
  }
  EXPECT_GT(hits, 10);
  EXPECT_LT(hits, 41);
}

TEST_F(PhysicsWorldTest, RayStartingInsideAColliderIgnoresIt) {
  // A shooter's own capsule and a target behind it.
  const ShapeDesc shapes[] = {Capsule(2, 0.5f, {0, 1, 0}), Box({1, 2, 1}, {0, 1, 0}), Sphere(1)};
  for (const ShapeDesc& shape : shapes) {
    PhysicsWorld w;
    ASSERT_TRUE(w.CreateCollider(At(shape, {0, 0, 0})));
    const ColliderId target = w.CreateCollider(At(Box({1, 4, 1}), {0, 0, 5}));
    WorldHit hit;
    ASSERT_TRUE(w.Raycast({0, 0.5f, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, hit));
    EXPECT_EQ(hit.collider, target);
    std::vector<WorldHit> all;
    EXPECT_EQ(w.RaycastAll({0, 0.5f, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, all), 1);
  }
}

TEST_F(PhysicsWorldTest, DegenerateRaysHitNothing) {
  world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 5}));
  WorldHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10, Layers::kEverything, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 0, Layers::kEverything, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, kUnlimitedDistance, 0u, hit));
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, hit));
}

TEST_F(PhysicsWorldTest, OverlapSphereFindsCollidersInReachByLayer) {
  const BodyId body = world.CreateBody({});
  ColliderDesc onBody = At(Capsule(2, 0.5f, {0, 1, 0}), {0, 0, 0}, kEnemy);
  onBody.body = body;
  world.SetBodyPose(body, {{4, 0, 0}, glm::quat(1, 0, 0, 0)});
  const ColliderId enemy = world.CreateCollider(onBody);
  const ColliderId near = world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 2}));
  const ColliderId trigger = world.CreateCollider(At(Sphere(0.5f), {-2, 0, 0}, kDeathTrigger, true));
  world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 10}));  // out of reach

  std::vector<ColliderId> out;
  EXPECT_EQ(world.OverlapSphere({0, 1, 0}, 4.0f, Layers::kEverything, out), 3);
  EXPECT_NE(std::find(out.begin(), out.end(), enemy), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), near), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), trigger), out.end());
  EXPECT_EQ(world.OverlapSphere({0, 1, 0}, 4.0f, Layers::GetMask({"Enemy"}), out), 1);
  EXPECT_EQ(out[0], enemy);
  EXPECT_EQ(world.OverlapSphere({0, 1, 0}, 1.0f, Layers::kEverything, out), 0);
}

// A kinematic capsule walks along +Z at 2 units/s through a box volume 2 deep at z = 5.
struct Walker {
  PhysicsWorld& world;
  BodyId body;
  ColliderId capsule;
  float z = 0;
  explicit Walker(PhysicsWorld& w, float startZ) : world(w), z(startZ) {
    BodyDesc bd;
    bd.isKinematic = true;
    bd.pose.position = {0, 0, z};
    body = world.CreateBody(bd);
    ColliderDesc cd = At(Capsule(2, 0.5f, {0, 1, 0}), {0, 0, 0}, Layers::NameToLayer("Player"));
    cd.body = body;
    capsule = world.CreateCollider(cd);
  }
  void Step() {
    z += 2.0f * kStep;
    world.SetBodyPose(body, {{0, 0, z}, glm::quat(1, 0, 0, 0)});
    world.Step(kStep);
  }
};

TEST_F(PhysicsWorldTest, CapsuleWalkingThroughVolumeEntersStaysAndLeaves) {
  const ColliderId volume = world.CreateCollider(At(Box({4, 4, 2}), {0, 1, 5}, 0, true));
  Walker walker(world, 0.0f);
  int insideSteps = 0;
  for (int i = 0; i < 250; ++i) {
    walker.Step();
    // Overlap while the capsule's z span [z - 0.5, z + 0.5] meets [4, 6].
    if (walker.z + 0.5f > 4.0f + 1e-3f && walker.z - 0.5f < 6.0f - 1e-3f) ++insideSteps;
  }
  const Counts c = CountFor(world, volume);
  EXPECT_EQ(c.enter, 1);
  EXPECT_EQ(c.exit, 1);
  // Stay on every overlapping step, the entering one included.
  EXPECT_NEAR(c.stay, insideSteps, 1);
  EXPECT_FALSE(world.AreTouching(volume, walker.capsule));
  for (const TriggerEvent& e : world.events()) {
    EXPECT_EQ(e.trigger, volume);
    EXPECT_EQ(e.other, walker.capsule);
  }
}

TEST_F(PhysicsWorldTest, VolumeHiddenWhileInsideReportsLeaveAtOnce) {
  const ColliderId volume = world.CreateCollider(At(Box({4, 4, 4}), {0, 1, 0}, 0, true));
  Walker walker(world, 0.0f);
  world.Step(kStep);
  world.Step(kStep);
  EXPECT_TRUE(world.AreTouching(volume, walker.capsule));
  world.ClearEvents();

  world.SetColliderEnabled(volume, false);
  Counts c = CountFor(world, volume);
  EXPECT_EQ(c.exit, 1) << "leave is reported when the volume goes, not a step later";
  for (int i = 0; i < 5; ++i) world.Step(kStep);
  c = CountFor(world, volume);
  EXPECT_EQ(c.exit, 1);
  EXPECT_EQ(c.stay, 0);

  // Shown again with the capsule still inside: a fresh enter.
  world.ClearEvents();
  world.SetColliderEnabled(volume, true);
  world.Step(kStep);
  c = CountFor(world, volume);
  EXPECT_EQ(c.enter, 1);

  // Destroying the walker's body takes its capsule out with an exit too.
  world.ClearEvents();
  world.DestroyCollider(walker.capsule);
  c = CountFor(world, volume);
  EXPECT_EQ(c.exit, 1);
  world.Step(kStep);
  EXPECT_EQ(CountFor(world, volume).stay, 0);
}

TEST_F(PhysicsWorldTest, TriggersNeedABodyOnOneSide) {
  // Static volume and static box overlapping: never a pair.
  const ColliderId volume = world.CreateCollider(At(Box({4, 4, 4}), {0, 0, 0}, 0, true));
  const ColliderId crate = world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 0}));
  world.Step(kStep);
  EXPECT_EQ(CountFor(world, volume).enter, 0);
  // A trigger carried by a body meets the static box; the body's own collider is ignored.
  BodyDesc bd;
  bd.isKinematic = true;
  const BodyId body = world.CreateBody(bd);
  ColliderDesc own = At(Sphere(1), {0, 0, 0});
  own.body = body;
  world.CreateCollider(own);
  ColliderDesc sensor = At(Sphere(2), {0, 0, 0}, 0, true);
  sensor.body = body;
  const ColliderId sensorId = world.CreateCollider(sensor);
  world.Step(kStep);
  EXPECT_TRUE(world.AreTouching(sensorId, crate));
  EXPECT_TRUE(world.AreTouching(sensorId, volume));  // trigger meets trigger
  int sensorPairs = 0;
  for (const TriggerEvent& e : world.events())
    if (e.phase == TriggerPhase::Enter && (e.trigger == sensorId || e.other == sensorId)) ++sensorPairs;
  EXPECT_EQ(sensorPairs, 2);
  // The carried trigger follows its body.
  world.SetBodyPose(body, {{0, 0, 20}, glm::quat(1, 0, 0, 0)});
  world.Step(kStep);
  EXPECT_FALSE(world.AreTouching(sensorId, crate));
}

// A crowd's limbs and volumes overlap by the hundred: a pair where neither side hears is not
// tracked, and comes back the moment either side does, a body hearing through its collider.
TEST_F(PhysicsWorldTest, TriggerPairsAreTrackedWhileEitherSideHears) {
  BodyDesc bd;
  bd.isKinematic = true;
  const BodyId limb = world.CreateBody(bd);
  ColliderDesc bone = At(Sphere(0.5f), {0, 0, 0});
  bone.body = limb;
  const ColliderId boneId = world.CreateCollider(bone);
  const ColliderId zone = world.CreateCollider(At(Box({2, 2, 2}), {0, 0, 0}, 0, true));
  world.Step(kStep);
  EXPECT_TRUE(world.AreTouching(zone, boneId));

  world.SetHearsTriggers(zone, false);
  world.SetHearsTriggers(boneId, false);
  world.ClearEvents();
  world.Step(kStep);
  EXPECT_FALSE(world.AreTouching(zone, boneId));
  EXPECT_EQ(CountFor(world, zone).exit, 1);
  world.SetBodyPose(limb, {{0.3f, 0, 0}, glm::quat(1, 0, 0, 0)});
  world.Step(kStep);
  EXPECT_FALSE(world.AreTouching(zone, boneId));

  struct Case {
    const char* name;
    ColliderId listener;
  };
  for (const Case& c : {Case{"the volume", zone}, Case{"the body's collider", boneId}}) {
    SCOPED_TRACE(c.name);
    world.ClearEvents();
    world.SetHearsTriggers(c.listener, true);
    world.Step(kStep);
    EXPECT_TRUE(world.AreTouching(zone, boneId));
    EXPECT_EQ(CountFor(world, zone).enter, 1);
    world.SetHearsTriggers(c.listener, false);
    world.Step(kStep);
    EXPECT_FALSE(world.AreTouching(zone, boneId));
  }
}

// Vaulting turns the player's capsule into a trigger for a moment; the volumes it is in must
// not see it leave and come back.
TEST_F(PhysicsWorldTest, TurningTheCapsuleIntoATriggerKeepsItsPairs) {
  const ColliderId zone = world.CreateCollider(At(Box({6, 4, 6}), {0, 1, 0}, 0, true));
  const ColliderId obstacle = world.CreateCollider(At(Box({2, 1, 0.5f}), {0, 0.5f, 0.5f}));
  Walker walker(world, 0.0f);
  world.Step(kStep);
  world.ClearEvents();
  world.SetTrigger(walker.capsule, true);
  world.Step(kStep);
  EXPECT_EQ(CountFor(world, zone).exit, 0);
  EXPECT_EQ(CountFor(world, zone).enter, 0);
  EXPECT_EQ(CountFor(world, zone).stay, 1);
  // As a trigger it now meets the solid obstacle it passes through.
  EXPECT_TRUE(world.AreTouching(walker.capsule, obstacle));
  world.ClearEvents();
  world.SetTrigger(walker.capsule, false);
  world.Step(kStep);
  EXPECT_EQ(CountFor(world, zone).exit, 0);
  EXPECT_FALSE(world.AreTouching(walker.capsule, obstacle));
  EXPECT_EQ(CountFor(world, obstacle).exit, 1);
}

TEST_F(PhysicsWorldTest, CapsuleShapeChangesTakeEffectNextStep) {
  const ColliderId low = world.CreateCollider(At(Box({2, 0.2f, 2}), {0, 1.5f, 3}, 0, true));
  BodyDesc bd;
  bd.isKinematic = true;
  bd.pose.position = {0, 0, 3};
  const BodyId body = world.CreateBody(bd);
  ColliderDesc cd = At(Capsule(2, 0.4f, {0, 1, 0}), {0, 0, 0});
  cd.body = body;
  const ColliderId capsule = world.CreateCollider(cd);
  world.Step(kStep);
  EXPECT_TRUE(world.AreTouching(low, capsule));

  // Crouch: height 1, centre 0.5 — the capsule now ends at 1.0, below the volume.
  world.ClearEvents();
  ShapeDesc crouched = world.Shape(capsule);
  crouched.height = 1;
  crouched.center = {0, 0.5f, 0};
  ASSERT_TRUE(world.SetShape(capsule, crouched));
  world.Step(kStep);
  EXPECT_EQ(CountFor(world, low).exit, 1);
  WorldHit hit;
  // A shot at head height passes over the crouched capsule.
  EXPECT_FALSE(world.Raycast({0, 1.3f, 0}, {0, 0, 1}, kUnlimitedDistance,
                             Layers::kEverything, hit));
  EXPECT_TRUE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, kUnlimitedDistance,
                            Layers::kEverything, hit));
  EXPECT_NEAR(hit.distance, 2.6f, 5e-3f);
  // A wider radius shows in the next query as well.
  crouched.radius = 0.8f;
  ASSERT_TRUE(world.SetShape(capsule, crouched));
  ASSERT_TRUE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, kUnlimitedDistance,
                            Layers::kEverything, hit));
  EXPECT_NEAR(hit.distance, 2.2f, 5e-3f);
}

// Shapes are resized in place when they keep their kind, rebuilt when they change it; either
// way rays and trigger pairs see the new size at once (pairs after the next step).
TEST_F(PhysicsWorldTest, ResizedStandaloneShapesAnswerAtTheirNewSize) {
  const ColliderId wall = world.CreateCollider(At(Box({2, 2, 2}), {0, 1, 5}));
  const ColliderId ball = world.CreateCollider(At(Sphere(0.5f), {0, 1, -5}));
  BodyDesc carrier;  // static colliders never meet: the volume rides a kinematic body
  carrier.isKinematic = true;
  carrier.pose.position = {3, 1, 5};
  ColliderDesc vd = At(Box({1, 1, 1}), {0, 0, 0}, 0, true);
  vd.body = world.CreateBody(carrier);
  const ColliderId volume = world.CreateCollider(vd);
  world.Step(kStep);
  EXPECT_FALSE(world.AreTouching(volume, wall));
  struct Case {
    ColliderId id;
    ShapeDesc shape;
    glm::vec3 dir;
    float distance;
  };
  const Case cases[] = {
      {wall, Box({2, 2, 4}), {0, 0, 1}, 3.0f},       // deeper box, same kind
      {ball, Sphere(1.5f), {0, 0, -1}, 3.5f},         // bigger sphere, same kind
      {wall, Sphere(1.0f), {0, 0, 1}, 4.0f},          // box to sphere: rebuilt
      {ball, Capsule(2.0f, 0.25f, {0, 0, 0}), {0, 0, -1}, 4.75f},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(world.SetShape(c.id, c.shape));
    WorldHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, c.dir, kUnlimitedDistance, Layers::kEverything, hit));
    EXPECT_EQ(hit.collider, c.id);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  }
  // The trigger grows into the wall (a sphere of radius 1 at z = 5 now).
  ASSERT_TRUE(world.SetShape(volume, Box({5, 1, 1})));
  world.Step(kStep);
  EXPECT_TRUE(world.AreTouching(volume, wall));
  world.SetScale(volume, {0.2f, 1, 1});
  world.Step(kStep);
  EXPECT_FALSE(world.AreTouching(volume, wall));
}

TEST_F(PhysicsWorldTest, DroppedBodyComesToRestUnderGravity) {
  Ground();
  BodyDesc bd;
  bd.pose.position = {0, 5, 0};
  const BodyId body = world.CreateBody(bd);
  ColliderDesc cd = At(Box({1, 1, 1}), {0, 0, 0});
  cd.body = body;
  world.CreateCollider(cd);
  float lowest = 5.0f;
  for (int i = 0; i < 300; ++i) {
    world.Step(kStep);
    lowest = std::min(lowest, world.BodyPose(body).position.y);
  }
  EXPECT_NEAR(world.BodyPose(body).position.y, 0.5f, 0.02f);
  EXPECT_GT(lowest, 0.35f) << "fell into the ground";
  EXPECT_LT(glm::length(world.Velocity(body)), 0.05f);

  // Without gravity a body keeps its velocity (no drag) and floats.
  bd.pose.position = {10, 5, 0};
  bd.useGravity = false;
  const BodyId floating = world.CreateBody(bd);
  world.SetVelocity(floating, {1, 0, 0});
  for (int i = 0; i < 50; ++i) world.Step(kStep);
  EXPECT_NEAR(world.BodyPose(floating).position.y, 5.0f, 1e-4f);
  EXPECT_NEAR(world.BodyPose(floating).position.x, 11.0f, 1e-3f);
  // Drag slows it as 1 / (1 + drag * dt) per step.
  world.SetDrag(floating, 5.0f);
  world.SetVelocity(floating, {1, 0, 0});
  world.Step(kStep);
  EXPECT_NEAR(world.Velocity(floating).x, 1.0f / (1.0f + 5.0f * kStep), 2e-3f);
}

TEST_F(PhysicsWorldTest, KinematicBodyMovedByCodePushesDynamicBox) {
  Ground();
  BodyDesc boxDesc;
  boxDesc.pose.position = {0, 0.5f, 2};
  const BodyId box = world.CreateBody(boxDesc);
  ColliderDesc bc = At(Box({1, 1, 1}), {0, 0, 0});
  bc.body = box;
  world.CreateCollider(bc);

  BodyDesc pusherDesc;
  pusherDesc.isKinematic = true;
  pusherDesc.pose.position = {0, 0, 0};
  const BodyId pusher = world.CreateBody(pusherDesc);
  ColliderDesc pc = At(Capsule(2, 0.5f, {0, 1, 0}), {0, 0, 0});
  pc.body = pusher;
  world.CreateCollider(pc);

  for (int i = 0; i < 30; ++i) world.Step(kStep);  // settle
  const float before = world.BodyPose(box).position.z;
  float z = 0;
  for (int i = 0; i < 100; ++i) {  // 2 units at 1 unit/s
    z += 1.0f * kStep;
    world.SetBodyPose(pusher, {{0, 0, z}, glm::quat(1, 0, 0, 0)});
    world.Step(kStep);
  }
  EXPECT_NEAR(world.BodyPose(pusher).position.z, 2.0f, 1e-4f);
  // The box was pushed ahead of the capsule, not passed through.
  EXPECT_GT(world.BodyPose(box).position.z, before + 1.0f);
  EXPECT_GT(world.BodyPose(box).position.z, z + 0.5f + 0.5f - 0.1f);

  // Placed (a jump of 20 in one step) against another box, the body does not fling it with
  // the speed of the jump.
  BodyDesc otherDesc;
  otherDesc.pose.position = {0, 0.5f, 22.8f};
  const BodyId other = world.CreateBody(otherDesc);
  ColliderDesc oc = At(Box({1, 1, 1}), {0, 0, 0});
  oc.body = other;
  world.CreateCollider(oc);
  for (int i = 0; i < 10; ++i) world.Step(kStep);
  world.SetBodyPose(pusher, {{0, 0, 22}, glm::quat(1, 0, 0, 0)});
  world.Step(kStep);
  EXPECT_LT(glm::length(world.Velocity(other)), 5.0f);
}

TEST_F(PhysicsWorldTest, ConstraintsFreezeRotationAndHeight) {
  BodyDesc bd;
  bd.useGravity = true;
  bd.constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
  bd.pose.position = {0, 3, 0};
  const BodyId body = world.CreateBody(bd);
  ColliderDesc cd = At(Box({1, 1, 1}), {0, 0, 0});
  cd.body = body;
  world.CreateCollider(cd);
  world.AddForceAtPosition(body, {0, 0, 10}, {0.5f, 0.5f, 0}, ForceMode::Impulse);
  for (int i = 0; i < 20; ++i) world.Step(kStep);
  const PhysicsPose p = world.BodyPose(body);
  EXPECT_NEAR(p.position.y, 3.0f, 1e-4f);
  EXPECT_GT(p.position.z, 1.0f);
  EXPECT_NEAR(std::abs(p.rotation.w), 1.0f, 1e-5f);

  // Free, the same off-centre push spins it.
  world.SetConstraints(body, RigidbodyConstraints::None);
  world.AddForceAtPosition(body, {0, 0, 10}, world.BodyPose(body).position + glm::vec3(0.5f, 0.5f, 0),
                           ForceMode::Impulse);
  world.Step(kStep);
  EXPECT_GT(glm::length(world.AngularVelocity(body)), 0.5f);
  EXPECT_LE(glm::length(world.AngularVelocity(body)), 7.0f + 1e-3f);
}

TEST_F(PhysicsWorldTest, SwitchingKinematicOffLetsABodyFall) {
  BodyDesc bd;
  bd.isKinematic = true;
  bd.pose.position = {0, 5, 0};
  const BodyId weapon = world.CreateBody(bd);
  ColliderDesc cd = At(Box({0.2f, 0.2f, 1}), {0, 0, 0});
  cd.body = weapon;
  world.CreateCollider(cd);
  for (int i = 0; i < 10; ++i) world.Step(kStep);
  EXPECT_FLOAT_EQ(world.BodyPose(weapon).position.y, 5.0f);
  world.SetKinematic(weapon, false);
  world.SetVelocity(weapon, {0, 4, 0});
  for (int i = 0; i < 10; ++i) world.Step(kStep);
  EXPECT_GT(world.BodyPose(weapon).position.y, 5.0f);  // thrown up first
  for (int i = 0; i < 100; ++i) world.Step(kStep);
  EXPECT_LT(world.BodyPose(weapon).position.y, 0.0f);  // no ground here
}

TEST_F(PhysicsWorldTest, BadShapesAreRefusedWithTheField) {
  struct Case {
    ShapeDesc shape;
    const char* field;
  };
  ShapeDesc badDirection = Capsule(2, 0.5f, {0, 0, 0});
  badDirection.direction = 3;
  const Case cases[] = {
      {Box({1, -2, 1}), "size"},
      {Sphere(-0.5f), "radius"},
      {Capsule(-1, 0.5f, {0, 0, 0}), "height"},
      {Capsule(2, -0.5f, {0, 0, 0}), "radius"},
      {badDirection, "direction"},
      {Box({1, 1, 1}, {0, NAN, 0}), "center"},
  };
  for (const Case& c : cases) {
    ShapeError error;
    EXPECT_FALSE(world.CreateCollider(At(c.shape, {0, 0, 0}), &error));
    EXPECT_EQ(error.field, c.field);
    EXPECT_FALSE(error.message.empty());
  }
  // Changing a live collider to a bad shape keeps the old one.
  const ColliderId ok = world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 5}));
  ShapeError error;
  EXPECT_FALSE(world.SetShape(ok, Box({-1, 1, 1}), &error));
  EXPECT_EQ(world.Shape(ok).size, glm::vec3(1.0f));
  EXPECT_EQ(world.colliderCount(), 1);
}

TEST_F(PhysicsWorldTest, HandlesGoStaleWhenTheirSlotIsReused) {
  const ColliderId a = world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 5}));
  world.DestroyCollider(a);
  const ColliderId b = world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 8}));
  EXPECT_EQ(a.index, b.index);
  EXPECT_FALSE(world.IsValid(a));
  EXPECT_TRUE(world.IsValid(b));
  world.SetColliderEnabled(a, false);  // ignored, does not touch b
  WorldHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, hit));
  EXPECT_EQ(hit.collider, b);

  // Destroying a body leaves its colliders standing as static ones.
  const BodyId body = world.CreateBody({});
  ColliderDesc cd = At(Box({1, 1, 1}), {0, 0, 0});
  cd.body = body;
  world.SetBodyPose(body, {{0, 0, 3}, glm::quat(1, 0, 0, 0)});
  const ColliderId c = world.CreateCollider(cd);
  world.DestroyBody(body);
  EXPECT_FALSE(world.IsValid(body));
  EXPECT_FALSE(world.ColliderBody(c));
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, hit));
  EXPECT_EQ(hit.collider, c);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, DebugLinesCoverCollidersAndRays) {
  world.CreateCollider(At(Box({1, 1, 1}), {0, 0, 5}));
  world.CreateCollider(At(Sphere(1), {5, 0, 0}, 0, true));
  world.SetRecordRays(true);
  WorldHit hit;
  world.Raycast({0, 0, 0}, {0, 0, 1}, kUnlimitedDistance, Layers::kEverything, hit);
  PhysicsDebugLines lines;
  world.DrawDebug(lines);
  EXPECT_GE(lines.segments.size(), 12u + 1u);  // a box has 12 edges, plus the ray
  const auto& ray = lines.segments.back();
  EXPECT_NEAR(ray.to.z, 4.5f, 1e-3f);
  bool yellow = false;
  for (const auto& s : lines.segments) yellow |= s.color.x > 0.9f && s.color.z < 0.5f;
  EXPECT_TRUE(yellow) << "triggers are drawn in their own colour";
  // Rays are shown once: the next frame draws only the colliders.
  const std::size_t withRay = lines.segments.size();
  lines.Clear();
  world.DrawDebug(lines);
  EXPECT_EQ(lines.segments.size(), withRay - 1);
}

}  // namespace
}  // namespace df
