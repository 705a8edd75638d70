// Each shipped level played headless for 120 s of game time at the fixed 60 Hz step, with
// nobody at the stick and with the --autoplay bot: time per in-level frame, the real-time
// factor (goal: 200x on one core, 83 us a frame, printed as `goalRatio`), heap allocations
// per frame (all of them, and those of frames of play alone: goal 0), and where the level
// stands at the end under the fixed seed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "GameSession.h"

namespace {

constexpr int kFrames = 120 * 60;
constexpr double kGoalMicros = 1e6 / 60.0 / 200.0;

void PlayLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool bot = state.range(1) != 0;
  const std::uint64_t seed = static_cast<std::uint64_t>(state.range(2));
  for (auto _ : state) {
    state.PauseTiming();
    dfbench::GameSession session(level, seed, bot);
    if (!session.StartLevel()) {
      state.SkipWithError("the level never started");
      return;
    }
    state.ResumeTiming();
    const dfbench::FrameFigures f = session.Run(kFrames);
    state.PauseTiming();
    const dfbench::LevelOutcome o = session.Outcome();
    std::printf("level %d %s seed %llu: %s\n", level, bot ? "bot" : "idle", static_cast<unsigned long long>(seed),
                o.Describe().c_str());
    state.counters["us_per_frame"] = f.MicrosPerFrame();
    state.counters["median_us"] = f.medianMicros;
    state.counters["realtime_x"] = f.RealTimeFactor();
    state.counters["goalRatio"] = f.MicrosPerFrame() / kGoalMicros;
    state.counters["allocs_per_frame"] = f.AllocationsPerFrame();
    state.counters["play_allocs_per_frame"] = f.PlayAllocationsPerFrame();
    state.counters["loading_allocs"] = static_cast<double>(f.loadingAllocations);
    state.counters["end_allocs"] = static_cast<double>(f.afterEndAllocations);
    state.counters["stage"] = o.stage;
    state.counters["finished"] = o.finished;
    state.counters["dead"] = o.playerDead;
    state.ResumeTiming();
  }
}
// level, bot, seed
BENCHMARK(PlayLevel)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}, {1}})
    ->ArgNames({"level", "bot", "seed"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The bot's outcomes under more seeds, the figure that must not change when only speed does.
BENCHMARK(PlayLevel)
    ->ArgsProduct({{1, 2, 3, 4}, {1}, {2, 3}})
    ->ArgNames({"level", "bot", "seed"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Name("BotOutcome");

}  // namespace
