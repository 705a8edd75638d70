// View cones as a window run draws them: level 1 with frames prepared and the follow camera
// looking on, the per-frame cost of every enemy's view cone as the game updates it (rebuilt
// while in view, 20 times a second) against rebuilding every cone every frame, the way it was.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "GameSession.h"
#include "game/enemies/FOVScript.h"

namespace {

void BM_ViewConesRatio(benchmark::State& state) {
  dfbench::GameSession session(1, 1, false);
  if (!session.StartLevel()) {
    state.SkipWithError("the level never started");
    return;
  }
  if (auto* render = session.engine().GetService<df::RenderSystem>()) render->SetPrepareFrames(true);
  session.Run(120);
  std::vector<FOVScript*> cones;
  session.engine().world.FindObjectsOfType(cones);
  // The engine's own calls are taken over here, so both ways are timed alike.
  for (FOVScript* c : cones) c->SetEnabled(false);
  int inView = 0;
  using Clock = std::chrono::steady_clock;
  Clock::duration asGame{}, everyFrame{};
  int frames = 0;
  for (auto _ : state) {
    session.Run(1);
    for (FOVScript* c : cones) inView += c->ConeOnScreen();
    const auto t0 = Clock::now();
    for (FOVScript* c : cones) c->LateUpdate();
    const auto t1 = Clock::now();
    for (FOVScript* c : cones) c->DrawFieldOfView();
    const auto t2 = Clock::now();
    asGame += t1 - t0;
    everyFrame += t2 - t1;
    ++frames;
  }
  state.counters["cones"] = double(cones.size());
  state.counters["inView"] = double(inView) / frames;
  state.counters["asGame_us"] = std::chrono::duration<double, std::micro>(asGame).count() / frames;
  state.counters["everyFrame_us"] = std::chrono::duration<double, std::micro>(everyFrame).count() / frames;
  state.counters["ratio"] =
      std::chrono::duration<double>(asGame).count() / std::chrono::duration<double>(everyFrame).count();
}
BENCHMARK(BM_ViewConesRatio)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
