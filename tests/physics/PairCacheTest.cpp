// The pair cache that lists solid and heard pairs must leave Bullet exactly as it was: a busy
// scene (a pile of boxes falling through sensors, kinematic sweepers, pairs made and dropped
// every step, bodies leaving and rejoining) runs in a plain Bullet world and in ours, and every body ends every step at the
// same bits, with the same pairs in the same order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace df::physics_detail {
namespace {

constexpr float kStep = 0.02f;

// User index 1 marks an object that hears trigger events.
bool MarkedHears(const void*, const btCollisionObject& o) { return o.getUserIndex() == 1; }

struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<PairCache> listed;
  std::unique_ptr<btHashedOverlappingPairCache> plain;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<btRigidBody*> bodies, sweepers;

  explicit Scene(bool withLists) {
    if (withLists) {
      listed = std::make_unique<PairCache>(&MarkedHears, nullptr);
      broadphase = std::make_unique<btDbvtBroadphase>(listed.get());
      world = std::make_unique<DynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config, *listed);
    } else {
      plain = std::make_unique<btHashedOverlappingPairCache>();
      broadphase = std::make_unique<btDbvtBroadphase>(plain.get());
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
    }
    world->setGravity(btVector3(0, -9.81f, 0));
    world->getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(SkipTriggerPairs);
    world->setForceUpdateAllAabbs(false);
    Build();
  }
  ~Scene() {
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i)
      world->removeCollisionObject(world->getCollisionObjectArray()[i]);
  }

  btCollisionShape* Box(btVector3 half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    return shapes.back().get();
  }
  btRigidBody* Body(btCollisionShape* shape, btVector3 at, float mass, int slot) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    auto body = std::make_unique<btRigidBody>(mass, motions.back().get(), shape, inertia);
    body->setUserIndex(-1);
    body->setUserIndex2(slot);
    btRigidBody* raw = body.get();
    objects.push_back(std::move(body));
    world->addRigidBody(raw);
    return raw;
  }
  void Sensor(btVector3 half, btVector3 at, int slot, bool hears) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(Box(half));
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setUserIndex(hears ? 1 : 2);
    o->setUserIndex2(slot);
    world->addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }

  void Build() {
    Body(Box({20, 0.5f, 20}), {0, -0.5f, 0}, 0.0f, 0);  // ground
    int slot = 1;
    for (int i = 0; i < 60; ++i) {
      const float x = float(i % 5) * 0.9f - 1.8f, z = float((i / 5) % 3) * 0.9f - 0.9f;
      const float y = 1.0f + float(i / 15) * 1.1f;
      bodies.push_back(Body(Box({0.4f, 0.4f, 0.4f}), {x + 0.05f * float(i % 3), y, z}, 1.0f, slot++));
    }
    for (int i = 0; i < 4; ++i) {
      btRigidBody* k = Body(Box({0.3f, 1.0f, 3.0f}), {-6.0f + 3.0f * float(i), 1.0f, 0}, 0.0f, slot++);
      k->setCollisionFlags(k->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      k->setActivationState(DISABLE_DEACTIVATION);
      sweepers.push_back(k);
    }
    // Sensors across the pile: their pairs come and go as boxes fall and are swept, which is
    // what moves solid pairs about in the cache.
    for (int i = 0; i < 12; ++i)
      Sensor({0.6f, 0.6f, 2.0f}, {-3.0f + 0.55f * float(i), 0.5f + 0.4f * float(i % 4), 0}, slot++, i % 3 == 0);
  }

  void Step(int n) {
    for (std::size_t i = 0; i < sweepers.size(); ++i) {
      btTransform t = sweepers[i]->getWorldTransform();
      const float x = -6.0f + 3.0f * float(i) + 4.0f * std::sin(0.03f * float(n) + float(i));
      t.setOrigin(btVector3(x, 1.0f, 0));
      sweepers[i]->getMotionState()->setWorldTransform(t);
    }
    world->stepSimulation(kStep, 0);
  }
};

bool SamePair(const btBroadphasePair& a, const btBroadphasePair& b) {
  return a.m_pProxy0->getUid() == b.m_pProxy0->getUid() && a.m_pProxy1->getUid() == b.m_pProxy1->getUid();
}

TEST(PairCache, BulletMovesEveryBodyAsItWouldWithoutTheLists) {
  Scene plain(false), ours(true);
  int pairsSeen = 0;
  for (int n = 0; n < 400; ++n) {
    plain.Step(n);
    ours.Step(n);
    // Bodies leaving and rejoining the world drop all their pairs at once.
    for (Scene* s : {&plain, &ours}) {
      if (n == 150)
        for (int i = 10; i < 15; ++i) s->world->removeRigidBody(s->bodies[static_cast<std::size_t>(i)]);
      if (n == 250)
        for (int i = 10; i < 15; ++i) s->world->addRigidBody(s->bodies[static_cast<std::size_t>(i)]);
    }
    if (n == 200) {
      // Hearing changes on one sensor: its pairs join the heard list from the next walk.
      for (auto& o : ours.objects)
        if (o->getUserIndex() == 2) {
          o->setUserIndex(1);
          break;
        }
      ours.listed->HearingChanged();
    }
    for (std::size_t i = 0; i < plain.bodies.size(); ++i) {
      const btTransform& a = plain.bodies[i]->getWorldTransform();
      const btTransform& b = ours.bodies[i]->getWorldTransform();
      ASSERT_EQ(a.getOrigin(), b.getOrigin()) << "body " << i << " step " << n;
      ASSERT_EQ(a.getRotation(), b.getRotation()) << "body " << i << " step " << n;
    }
    const btBroadphasePairArray& pa = plain.world->getPairCache()->getOverlappingPairArray();
    const btBroadphasePairArray& pb = ours.world->getPairCache()->getOverlappingPairArray();
    ASSERT_EQ(pa.size(), pb.size()) << "step " << n;
    for (int i = 0; i < pa.size(); ++i) ASSERT_TRUE(SamePair(pa[i], pb[i])) << "pair " << i << " step " << n;
    pairsSeen = std::max(pairsSeen, pa.size());

    // The lists hold exactly the pairs of each kind, in the array's order.
    std::vector<const btBroadphasePair*> solid, heard, gotSolid, gotHeard;
    for (int i = 0; i < pb.size(); ++i) {
      const auto* a = static_cast<const btCollisionObject*>(pb[i].m_pProxy0->m_clientObject);
      const auto* b = static_cast<const btCollisionObject*>(pb[i].m_pProxy1->m_clientObject);
      if (a->hasContactResponse() && b->hasContactResponse()) solid.push_back(&pb[i]);
      else if (MarkedHears(nullptr, *a) || MarkedHears(nullptr, *b)) heard.push_back(&pb[i]);
    }
    ours.listed->ForEachSolid([&](const btBroadphasePair& p) { gotSolid.push_back(&p); });
    ours.listed->ForEachHeard([&](const btBroadphasePair& p) { gotHeard.push_back(&p); });
    ASSERT_EQ(solid, gotSolid) << "step " << n;
    ASSERT_EQ(heard, gotHeard) << "step " << n;
  }
  EXPECT_GT(pairsSeen, 100);  // the scene did churn the cache
}

}  // namespace
}  // namespace df::physics_detail
