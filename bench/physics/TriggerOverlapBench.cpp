// The yes/no overlap test trigger tracking runs on every candidate pair, against Bullet's
// contact test (GJK and EPA, collision algorithms made per call) on the same random pairs of
// boxes, spheres and capsules, interleaved so the ratio holds under a drifting clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/ShapeQueries.h"

namespace {

using df::physics_detail::DescribeShape;
using df::physics_detail::ShapesTouch;
using df::physics_detail::WorldShape;

// Members are built in declaration order, and the dispatcher and world keep pointers to those
// above them, so the order matters. The objects are never added to the world, which only serves
// contactPairTest.
struct Pairs {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;  // in pairs: 2k, 2k + 1
  std::vector<WorldShape> described;

  Pairs() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), angle(-3.14159f, 3.14159f);
    for (int i = 0; i < 2048; ++i) {
      std::unique_ptr<btCollisionShape> s;
      // Partners are neighbours in this cycle, so pairs repeat as box-sphere, capsule-box,
      // sphere-capsule; two shapes of one kind never meet.
      switch (i % 3) {
        case 0: {
          auto box = std::make_unique<btBoxShape>(btVector3(0.2f + unit(rng), 0.2f + unit(rng), 0.2f + unit(rng)));
          // Bullet keeps a box's margin inside its half extents, so this leaves the outer size
          // unchanged.
          box->setMargin(0.04f);
          s = std::move(box);
          break;
        }
        case 1: s = std::make_unique<btSphereShape>(0.2f + unit(rng)); break;
        // Bullet's capsule height runs between the cap centres: radius 0.4 and height 1.0 make a
        // shape 1.8 long.
        default: s = std::make_unique<btCapsuleShape>(0.2f + 0.4f * unit(rng), 0.5f + unit(rng)); break;
      }
      // Pair partners stand close enough that about half of the pairs touch.
      const btVector3 at = i % 2 == 0 ? btVector3(0, 0, 0)
                                      : btVector3(2.4f * unit(rng) - 1.2f, 2.4f * unit(rng) - 1.2f, 2.4f * unit(rng) - 1.2f);
      const btTransform t(btQuaternion(angle(rng), angle(rng), angle(rng)), at);
      auto o = std::make_unique<btCollisionObject>();
      // The object holds a raw pointer. Moving the unique_ptr into shapes below changes the owner,
      // not the address, so it stays valid.
      o->setCollisionShape(s.get());
      o->setWorldTransform(t);
      WorldShape w;
      // Described from the same shape and transform as the Bullet object, so both sides test the
      // same geometry.
      DescribeShape(*s, t, w);
      described.push_back(w);
      shapes.push_back(std::move(s));
      objects.push_back(std::move(o));
    }
  }
};

Pairs& ThePairs() {
  static Pairs pairs;
  return pairs;
}

struct Touching : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can also report points across a small gap, with a positive distance; only contact or
    // penetration counts as touching.
    if (cp.getDistance() <= 0) touching = true;
    return 0;
  }
};

void BM_TriggerOverlapRatio(benchmark::State& state) {
  Pairs& p = ThePairs();
  using Clock = std::chrono::steady_clock;
  Clock::duration closed{}, bullet{};
  const std::size_t n = p.objects.size() / 2;
  std::size_t agree = 0, touch = 0;
  for (auto _ : state) {
    int a = 0;
    const auto t0 = Clock::now();
    for (std::size_t k = 0; k < n; ++k) a += ShapesTouch(p.described[2 * k], p.described[2 * k + 1]);
    const auto t1 = Clock::now();
    int b = 0;
    for (std::size_t k = 0; k < n; ++k) {
      // The flag is never cleared, so each pair needs a fresh callback.
      Touching cb;
      p.world.contactPairTest(p.objects[2 * k].get(), p.objects[2 * k + 1].get(), cb);
      b += cb.touching;
    }
    const auto t2 = Clock::now();
    closed += t1 - t0;
    bullet += t2 - t1;
    // Compares totals, not single verdicts: with n = 1024, a = 500 and b = 498 this adds 1022, and
    // opposite differences cancel out.
    agree += n - static_cast<std::size_t>(std::abs(a - b));
    touch += static_cast<std::size_t>(a);
  }
  // Pair tests per side over the whole run, which turns the summed times into nanoseconds per
  // pair.
  const double tests = double(n) * double(state.iterations());
  state.counters["closed_ns"] = std::chrono::duration<double, std::nano>(closed).count() / tests;
  state.counters["bullet_ns"] = std::chrono::duration<double, std::nano>(bullet).count() / tests;
  state.counters["ratio"] =
      std::chrono::duration<double>(closed).count() / std::chrono::duration<double>(bullet).count();
  state.counters["touching"] = double(touch) / tests;
  state.counters["sameCount"] = double(agree) / tests;
}
// The reported time covers both passes over all 1024 pairs; the cost of each side is in the
// counters.
BENCHMARK(BM_TriggerOverlapRatio)->Unit(benchmark::kMillisecond);

}  // namespace
