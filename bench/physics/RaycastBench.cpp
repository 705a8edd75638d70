// First-hit ray casts through the engine's world against the same rays cast on the same
// Bullet world directly. The engine side adds layer masks per collider, the "starts inside"
// rule and hit ownership; the goal is at most 1.2x the plain cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include <btBulletDynamicsCommon.h>

#include "../../tests/TestLayers.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using df::Layers;

struct Scene {
  df::PhysicsWorld world;
  std::vector<glm::vec3> origins, directions;
  bool named = (dftest::NameTestLayers(), true);
  std::uint32_t mask = Layers::AllExcept({"Collider", "RagdollTrigger", "DeathTrigger",
                                         "FPSTarget", "Armour", "PickedWeapon", "AmmoPoint"});

  // A level-sized yard: walls and crates, trigger volumes, and characters as bodies with a
  // capsule and hit zones.
  Scene() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), size(0.5f, 4.0f);
    const int layers[] = {0, Layers::NameToLayer("Collider"), Layers::NameToLayer("Default")};
    for (int i = 0; i < 300; ++i) {
      df::ColliderDesc d;
      d.shape.type = df::ShapeType::Box;
      d.shape.size = {size(rng), size(rng), size(rng)};
      d.pose.position = {pos(rng), d.shape.size.y * 0.5f, pos(rng)};
      d.layer = layers[i % 3];
      world.CreateCollider(d);
    }
    for (int i = 0; i < 20; ++i) {
      df::ColliderDesc d;
      d.shape.type = df::ShapeType::Box;
      d.shape.size = {4, 3, 4};
      d.pose.position = {pos(rng), 1.5f, pos(rng)};
      d.layer = Layers::NameToLayer("DeathTrigger");
      d.isTrigger = true;
      world.CreateCollider(d);
    }
    for (int i = 0; i < 30; ++i) {
      df::BodyDesc b;
      b.isKinematic = true;
      b.pose.position = {pos(rng), 0, pos(rng)};
      const df::BodyId body = world.CreateBody(b);
      df::ColliderDesc c;
      c.shape.type = df::ShapeType::Capsule;
      c.shape.center = {0, 1, 0};
      c.body = body;
      c.layer = Layers::NameToLayer("Enemy");
      world.CreateCollider(c);
      df::ColliderDesc head;
      head.shape.type = df::ShapeType::Sphere;
      head.shape.radius = 0.25f;
      head.pose.position = {0, 1.7f, 0};
      head.body = body;
      head.layer = Layers::NameToLayer("FPSTarget");
      world.CreateCollider(head);
    }
    world.Step(0.02f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), pitch(-0.2f, 0.1f);
    for (int i = 0; i < 1024; ++i) {
      origins.push_back({pos(rng), 1.3f, pos(rng)});
      const float a = angle(rng);
      directions.push_back(glm::normalize(glm::vec3(std::sin(a), pitch(rng), std::cos(a))));
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The raw side casts the same length the engine uses for an unlimited ray.
constexpr float kLength = 5000.0f;

// The engine files each object's layer bits as its broad-phase group, so a plain callback
// with the same mask does the same pruning; per-child layer checks are the engine's extra.
bool RawRay(btDiscreteDynamicsWorld& w, const glm::vec3& o, const glm::vec3& d, float& dist,
            std::uint32_t mask = Layers::kEverything) {
  const btVector3 from(o.x, o.y, o.z);
  const btVector3 to = from + btVector3(d.x, d.y, d.z) * kLength;
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_collisionFilterMask = static_cast<int>(mask);
  w.rayTest(from, to, cb);
  dist = cb.m_closestHitFraction * kLength;
  return cb.hasHit();
}

// Argument 0: every layer (both sides find the same hits); 1: the player's shot mask.
std::uint32_t MaskFor(const benchmark::State& state) {
  return state.range(0) == 0 ? Layers::kEverything : TheScene().mask;
}

void BM_RaycastEngine(benchmark::State& state) {
  Scene& s = TheScene();
  const std::uint32_t mask = MaskFor(state);
  std::size_t i = 0, hits = 0;
  df::WorldHit hit;
  for (auto _ : state) {
    const std::size_t k = i++ & 1023;
    hits += s.world.Raycast(s.origins[k], s.directions[k], df::kUnlimitedDistance, mask, hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hitRate"] = double(hits) / double(i);
}
BENCHMARK(BM_RaycastEngine)->Arg(0)->Arg(1);

void BM_RaycastBullet(benchmark::State& state) {
  Scene& s = TheScene();
  const std::uint32_t mask = MaskFor(state);
  std::size_t i = 0, hits = 0;
  float dist = 0;
  for (auto _ : state) {
    const std::size_t k = i++ & 1023;
    hits += RawRay(s.world.bullet(), s.origins[k], s.directions[k], dist, mask);
    benchmark::DoNotOptimize(dist);
  }
  state.counters["hitRate"] = double(hits) / double(i);
}
BENCHMARK(BM_RaycastBullet)->Arg(0)->Arg(1);

// Both sides interleaved in one loop, so the ratio does not depend on run order or clock
// drift between two separate benchmarks.
void BM_RaycastRatio(benchmark::State& state) {
  Scene& s = TheScene();
  const std::uint32_t mask = MaskFor(state);
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, raw{};
  df::WorldHit hit;
  float dist = 0;
  std::size_t engineHits = 0, rawHits = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (std::size_t k = 0; k < 1024; ++k)
      engineHits += s.world.Raycast(s.origins[k], s.directions[k], df::kUnlimitedDistance, mask, hit);
    const auto t1 = Clock::now();
    for (std::size_t k = 0; k < 1024; ++k)
      rawHits += RawRay(s.world.bullet(), s.origins[k], s.directions[k], dist, mask);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(dist);
    engine += t1 - t0;
    raw += t2 - t1;
  }
  const double n = 1024.0 * double(state.iterations());
  state.counters["engine_ns"] = std::chrono::duration<double, std::nano>(engine).count() / n;
  state.counters["bullet_ns"] = std::chrono::duration<double, std::nano>(raw).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(engine).count() /
                            std::chrono::duration<double>(raw).count();
  state.counters["engineHits"] = double(engineHits) / n;
  state.counters["bulletHits"] = double(rawHits) / n;
}
BENCHMARK(BM_RaycastRatio)->Arg(0)->Arg(1);

}  // namespace
