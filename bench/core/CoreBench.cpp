// Frame dispatch, template instantiation and named-call scheduling at the sizes a busy level
// reaches.
#include <benchmark/benchmark.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

namespace {

class Ticker : public df::Component {
  DF_COMPONENT(Ticker)
  int ticks = 0;
  df::Ref<df::GameObject> buddy;
  float speed = 1.0f;
  void Update() override { ++ticks; }
  void Ping() { ++ticks; }
  template <class V> void Fields(V& v) {
    v("buddy", buddy);
    v("speed", speed);
  }
  template <class V> void Handlers(V& v) { v("Ping", &Ticker::Ping); }
};
DF_COMPONENT_IMPL(Ticker)

void FrameDispatch10k(benchmark::State& state) {
  df::Engine engine;
  for (int i = 0; i < 10000; ++i) engine.world.CreateGameObject("t")->AddComponent<Ticker>();
  engine.RunFrame(1.0f / 60.0f);  // starts
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.counters["components"] = 10000;
}
BENCHMARK(FrameDispatch10k)->Unit(benchmark::kMicrosecond);

void Instantiate200(benchmark::State& state) {
  df::Engine engine;
  df::GameObject* root = engine.world.CreatePrototype("Root");
  df::GameObject* prev = root;
  for (int i = 1; i < 200; ++i) {
    df::GameObject* go = engine.world.CreatePrototype("n" + std::to_string(i), &(i % 10 == 0 ? root : prev)->transform());
    auto* t = go->AddComponent<Ticker>();
    t->buddy = df::Ref<df::GameObject>(prev);  // internal references get remapped
    prev = go;
  }
  std::vector<df::GameObject*> made;
  for (auto _ : state) {
    made.push_back(engine.world.Instantiate(*root));
    if (made.size() == 64) {
      state.PauseTiming();
      for (auto* m : made) engine.world.DestroyImmediate(m);
      made.clear();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = 200;
}
BENCHMARK(Instantiate200)->Unit(benchmark::kMicrosecond);

// Schedules N calls spread over a second and runs the frames that fire them; the cost per
// call should stay flat as N grows (heap: log N).
void NamedCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  df::Engine engine;
  auto* t = engine.world.CreateGameObject("t")->AddComponent<Ticker>();
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) t->Invoke("Ping", 0.0001f * static_cast<float>(i % 10000));
    for (int f = 0; f < 61; ++f) engine.RunFrame(1.0f / 60.0f);
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(NamedCalls)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
