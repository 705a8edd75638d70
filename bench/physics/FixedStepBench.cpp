// One physics phase of a busy stage: transforms pushed, the step, bodies written back and
// trigger pairs tracked, with characters walking through volumes.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace df;

// The argument is the number of walkers. The scene is built once, before the loop, so the timed
// part is moving the walkers, the physics step and the trigger delivery.
void BM_PhysicsFixedStep(benchmark::State& state) {
  Engine engine;
  PhysicsSystem physics(engine);
  World& world = engine.world;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-40.0f, 40.0f), size(0.5f, 4.0f);
  auto box = [&](Vec3 p, Vec3 s, bool trigger) {
    GameObject* go = world.CreateGameObject("Box");
    go->transform().SetPosition(p);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = s;
    b->isTrigger = trigger;
    return go;
  };
  box({0, -0.5f, 0}, {100, 1, 100}, false);
  for (int i = 0; i < 300; ++i) {
    const Vec3 s(size(rng), size(rng), size(rng));
    // The floor box is centred at -0.5 and 1 high, so its top is y = 0; lifting each box by half
    // its height rests it there.
    box({pos(rng), s.y * 0.5f, pos(rng)}, s, false);
  }
  for (int i = 0; i < 20; ++i) box({pos(rng), 1.5f, pos(rng)}, {4, 3, 4}, true);
  for (int i = 0; i < 10; ++i) {
    GameObject* crate = box({pos(rng), 3.0f, pos(rng)}, {1, 1, 1}, false);
    crate->AddComponent<Rigidbody>();
  }
  std::vector<GameObject*> walkers;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = world.CreateGameObject("Walker");
    go->transform().SetPosition({pos(rng), 0, pos(rng)});
    go->AddComponent<Rigidbody>()->isKinematic = true;
    go->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
    // The head is a child of the walker and has no Rigidbody of its own, so moving the walker's
    // transform carries both colliders.
    GameObject* head = world.CreateGameObject("Head", &go->transform());
    head->transform().SetLocalPosition({0, 1.7f, 0});
    head->AddComponent<SphereCollider>()->radius = 0.25f;
    walkers.push_back(go);
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < walkers.size(); ++i) {
      // Heading turns 0.01 rad a frame while the walker moves 0.05, giving a circle of radius 0.05
      // / 0.01 = 5 closed in about 628 frames, so long runs don't drift off the floor. Adding the
      // index spreads the headings.
      const float a = 0.01f * float(frame) + float(i);
      Transform& t = walkers[i]->transform();
      t.SetPosition(t.position() + Vec3(std::sin(a), 0, std::cos(a)) * 0.05f);
    }
    physics.FixedStep(0.02f);
    physics.DeliverTriggerEvents();
  }
  state.counters["colliders"] = physics.world().colliderCount();
  state.counters["bodies"] = physics.world().bodyCount();
}
BENCHMARK(BM_PhysicsFixedStep)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
