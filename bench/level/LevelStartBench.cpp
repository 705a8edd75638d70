// Level start: from loading the "Level" scene to the end of its first frame, navigation mesh
// included, for each shipped level template; and the memory held once the level is up.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/GameRuntime.h"
#include "game/core/GlobalVars.h"

namespace {

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void LevelStart(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(1280, 720)), {1280, 720}, nullptr);
  df::GameObject* persistent = engine.resources.Instantiate("GlobalVars");
  GlobalVars* g = persistent->GetComponent<GlobalVars>();
  // The level number whose template is `level` in the shipped order.
  const auto& order = g->gameConfig->levelOrder;
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == level) {
      g->currentLevelInd = static_cast<int>(i) + 1;
      break;
    }
  }
  long rss = 0;
  for (auto _ : state) {
    engine.scenes.LoadScene("Level");
    engine.RunFrame(1.0f / 60.0f);
    state.PauseTiming();
    rss = ResidentKiB();
    engine.scenes.LoadScene("Menu");  // out again, so the next load starts from the same place
    state.ResumeTiming();
  }
  state.counters["residentMiB"] = static_cast<double>(rss) / 1024.0;
}
BENCHMARK(LevelStart)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
