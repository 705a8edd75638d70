// World rotation of the tip of a deep chain (a hand under a skeleton under a character): read
// from the cache kept with the world matrix, against walking the chain for the product each
// time as it was done before, interleaved for the ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"

namespace {

df::Quat WalkedRotation(const df::Transform& t) {
  return t.parent() ? glm::normalize(WalkedRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}

void BM_TipRotationRatio(benchmark::State& state) {
  df::Engine engine;
  df::Transform* tip = nullptr;
  for (int i = 0; i < 12; ++i) {
    tip = &engine.world.CreateGameObject("Bone", tip)->transform();
    tip->SetLocalEulerAngles({5.0f * i, 10.0f, 0});
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration cached{}, walked{};
  df::Quat sink{1, 0, 0, 0};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int k = 0; k < 1000; ++k) sink = sink * tip->rotation();
    const auto t1 = Clock::now();
    for (int k = 0; k < 1000; ++k) sink = sink * WalkedRotation(*tip);
    const auto t2 = Clock::now();
    cached += t1 - t0;
    walked += t2 - t1;
    benchmark::DoNotOptimize(sink);
  }
  const double n = 1000.0 * double(state.iterations());
  state.counters["cached_ns"] = std::chrono::duration<double, std::nano>(cached).count() / n;
  state.counters["walked_ns"] = std::chrono::duration<double, std::nano>(walked).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(cached).count() / std::chrono::duration<double>(walked).count();
}
BENCHMARK(BM_TipRotationRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
