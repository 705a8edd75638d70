// Whole frames of the shipped levels 1-4 in a real window, per quality pipeline: what a player on
// this machine's GL sees. Run it pinned to the cores to judge, with the off-screen driver:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 4,5 bench_window
// Time is wall time per frame (game, submission and the rasteriser, overlapped as in play);
// medianMs and p95Ms are the same per frame, so one slow frame in twenty shows; renderCpuMs
// is the renderer's own wall time on the main thread, waits on the driver included. processCpuMs is the CPU time of every thread of the process per frame, the
// rasteriser's workers included: steadier than wall time on a loaded machine. drawCalls and
// triangles are per frame, averaged; uiPixels is the screen area the interface covers per frame
// (what it costs the rasteriser to blend); LevelHudPass times the interface alone (below).
// DAYFALL_BENCH_DATA names another data folder, so a
// kept older build can be timed on the content it was built with.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SdlWindow.h"
#include "game/core/GlobalVars.h"

namespace {

// The value below which the given share of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0.0;
  std::size_t rank = std::size_t(std::clamp(share * double(samples.size()), 1.0, double(samples.size()))) - 1;
  std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(rank), samples.end());
  return samples[rank];
}

// Screen area the interface's triangles cover (overlaps counted twice): the pixels it blends.
double UiPixels(const df::UiDrawList* ui) {
  double area = 0.0;
  if (!ui) return area;
  for (const df::UiBatch& b : ui->batches)
    for (std::size_t t = 0; t + 2 < b.vertices.size(); t += 3) {
      const glm::vec2 e1 = b.vertices[t + 1].position - b.vertices[t].position;
      const glm::vec2 e2 = b.vertices[t + 2].position - b.vertices[t].position;
      area += 0.5 * std::abs(double(e1.x) * e2.y - double(e1.y) * e2.x);
    }
  return area;
}

// The off-screen window a bench draws into, or null with the state skipped.
std::unique_ptr<df::SdlWindow> OpenBenchWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  df::WindowConfig cfg;
  cfg.vsync = false;
  cfg.offscreenWithoutDisplay = true;
  df::WindowOpenResult opened;
  std::unique_ptr<df::SdlWindow> window = df::SdlWindow::Open(cfg, opened);
  if (!window) state.SkipWithError(opened.message.c_str());
  return window;
}

// DAYFALL_BENCH_DATA points a kept binary at the content it was built with, for before and
// after rounds.
df::EngineOptions BenchEngineOptions() {
  df::EngineOptions o;
  const char* dataOverride = std::getenv("DAYFALL_BENCH_DATA");
  o.dataDir = dataOverride && *dataOverride ? std::filesystem::path(dataOverride)
                                            : std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-bench-window";
  return o;
}

// Loads the level scene at the given day's place in the level order.
GlobalVars* LoadShippedLevel(df::Engine& engine, int level) {
  df::GameObject* persistent = engine.resources.Instantiate("GlobalVars");
  GlobalVars* g = persistent->GetComponent<GlobalVars>();
  const auto& order = g->gameConfig->levelOrder;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == level) g->currentLevelInd = static_cast<int>(i) + 1;
  engine.scenes.LoadScene("Level");
  return g;
}

void LevelWindowFrames(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  std::unique_ptr<df::SdlWindow> window = OpenBenchWindow(state);
  if (!window) return;
  df::RendererCreateResult created = df::CreateRenderer(*window);
  if (!created.renderer) {
    state.SkipWithError(created.message.c_str());
    return;
  }
  auto* gl = dynamic_cast<df::GlRenderer*>(created.renderer.get());
  df::Engine engine(BenchEngineOptions());
  GameRuntime runtime(engine, window.get(), std::move(created.renderer), window->drawableSize(), nullptr);
  GlobalVars* g = LoadShippedLevel(engine, level);
  auto applyQuality = [&] {
    const auto& rps = g->gameConfig->gamePlayRPs;
    if (quality < static_cast<int>(rps.size()) && rps[size_t(quality)])
      df::RenderSettings::Current()->SetPipeline(*rps[size_t(quality)]);
  };
  // Past the fade-in, with the first stage's characters up.
  for (int i = 0; i < 90; ++i) {
    applyQuality();
    engine.RunFrame(1.0f / 60.0f);
  }
  if (gl) gl->Finish();
  double renderCpu = 0.0, drawCalls = 0.0, triangles = 0.0, uiPixels = 0.0;
  double stillRedraws = 0.0, movingRedraws = 0.0, casters = 0.0, movingCasters = 0.0, outlines = 0.0;
  std::int64_t frames = 0;
  std::vector<double> frameMs;
  frameMs.reserve(4096);
  const std::clock_t cpuStart = std::clock();
  auto last = std::chrono::steady_clock::now();
  for (auto _ : state) {
    applyQuality();
    engine.RunFrame(1.0f / 60.0f);
    renderCpu += runtime.renderer->lastRenderSeconds();
    drawCalls += runtime.renderer->stats().drawCalls;
    triangles += double(runtime.renderer->stats().triangles);
    uiPixels += UiPixels(runtime.render.frame().ui);
    const df::ShadowDraws sd = runtime.renderer->lastShadowDraws();
    stillRedraws += sd.still ? 1.0 : 0.0;
    movingRedraws += sd.moving ? 1.0 : 0.0;
    casters += runtime.renderer->stats().shadowCasters;
    movingCasters += runtime.renderer->stats().movingShadowCasters;
    outlines += runtime.renderer->stats().outlineItems;
    ++frames;
    const auto now = std::chrono::steady_clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  // The rasteriser works on one frame while the game prepares the next, as in play; only
  // the last frame is waited for.
  if (gl) gl->Finish();
  const double processCpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  state.counters["processCpuMs"] = frames ? processCpu * 1000.0 / double(frames) : 0.0;
  state.counters["medianMs"] = Percentile(frameMs, 0.5);
  state.counters["p95Ms"] = Percentile(frameMs, 0.95);
  state.counters["renderCpuMs"] = frames ? renderCpu * 1000.0 / double(frames) : 0.0;
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = frames ? drawCalls / double(frames) : 0.0;
  state.counters["triangles"] = frames ? triangles / double(frames) : 0.0;
  state.counters["uiPixels"] = frames ? uiPixels / double(frames) : 0.0;
  // Shares of frames that redrew the still scenery's shadow map and the moving casters' one,
  // with the casters per frame: what the shadow pass costs beyond its kept map.
  state.counters["stillShadowRedraws"] = frames ? stillRedraws / double(frames) : 0.0;
  state.counters["movingShadowRedraws"] = frames ? movingRedraws / double(frames) : 0.0;
  state.counters["shadowCasters"] = frames ? casters / double(frames) : 0.0;
  state.counters["movingCasters"] = frames ? movingCasters / double(frames) : 0.0;
  state.counters["outlineItems"] = frames ? outlines / double(frames) : 0.0;
  state.SetLabel(df::RenderSettings::Current()->pipeline().name);
  engine.Shutdown();
}
// Opens a bench window, plays the level named by the bench's argument 150 frames at medium and
// hands the renderer and runtime to `measure` with that frame held; skips where no GL renderer opens.
template <class Measure>
void WithHeldMediumFrame(benchmark::State& state, Measure&& measure) {
  const int level = static_cast<int>(state.range(0));
  std::unique_ptr<df::SdlWindow> window = OpenBenchWindow(state);
  if (!window) return;
  df::RendererCreateResult created = df::CreateRenderer(*window);
  auto* gl = created.renderer ? dynamic_cast<df::GlRenderer*>(created.renderer.get()) : nullptr;
  if (!gl) {
    state.SkipWithError(created.renderer ? "no GL renderer" : created.message.c_str());
    return;
  }
  df::Engine engine(BenchEngineOptions());
  GameRuntime runtime(engine, window.get(), std::move(created.renderer), window->drawableSize(), nullptr);
  GlobalVars* g = LoadShippedLevel(engine, level);
  for (int i = 0; i < 150; ++i) {
    const auto& rps = g->gameConfig->gamePlayRPs;
    if (rps.size() > 1 && rps[1]) df::RenderSettings::Current()->SetPipeline(*rps[1]);
    engine.RunFrame(1.0f / 60.0f);
  }
  gl->Finish();
  measure(*gl, runtime);
  engine.Shutdown();
}

// Milliseconds the rasteriser takes to draw one frame, waited for.
double TimedDraw(df::GlRenderer& gl, GameRuntime& runtime, const df::RenderFrame& frame) {
  const auto start = std::chrono::steady_clock::now();
  runtime.renderer->Render(frame);
  gl.Finish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What the HUD alone costs the rasteriser on a level's frame at medium: the frame held still,
// drawn without its scene, once with the interface and once without, in turns, each waited for;
// hudMs is the median of the pairs' differences, so load on the machine falls on both alike.
void LevelHudPass(benchmark::State& state) {
  WithHeldMediumFrame(state, [&](df::GlRenderer& gl, GameRuntime& runtime) {
    df::RenderFrame withHud = runtime.render.frame();
    withHud.drawScene = false;
    df::RenderFrame without = withHud;
    without.ui = nullptr;
    auto timed = [&](const df::RenderFrame& f) { return TimedDraw(gl, runtime, f); };
    std::vector<double> hud, bare, diff;
    for (auto _ : state) {
      const double a = timed(withHud), b = timed(without);
      hud.push_back(a);
      bare.push_back(b);
      diff.push_back(a - b);
    }
    state.counters["hudMs"] = Percentile(diff, 0.5);
    state.counters["withHudMs"] = Percentile(hud, 0.5);
    state.counters["bareMs"] = Percentile(bare, 0.5);
    state.counters["uiPixels"] = UiPixels(withHud.ui);
  });
}
// What each part of a held level frame costs the rasteriser at medium: the frame drawn whole
// and without one part, in turns, each waited for; <part>Ms is the median of the pairs'
// differences, so load on the machine falls on both alike.
void LevelFrameParts(benchmark::State& state) {
  WithHeldMediumFrame(state, [&](df::GlRenderer& gl, GameRuntime& runtime) {
    const df::RenderFrame whole = runtime.render.frame();
    const df::RenderPipelineSettings medium = gl.pipeline();
    df::RenderPipelineSettings unshadowed = medium;
    unshadowed.shadows = false;
    df::RenderFrame unlamped = whole, unoutlined = whole, unparticled = whole, undisced = whole, bare = whole;
    unlamped.pointLights.clear();
    unoutlined.outlines.clear();
    unparticled.particles.clear();
    undisced.contactShadows.clear();
    bare.ui = nullptr;
    auto timed = [&](const df::RenderFrame& f, const df::RenderPipelineSettings& p) {
      gl.SetPipeline(p);
      return TimedDraw(gl, runtime, f);
    };
    std::vector<double> all, lamps, shadows, outlines, particles, discs, hud;
    for (auto _ : state) {
      const double w = timed(whole, medium);
      all.push_back(w);
      lamps.push_back(w - timed(unlamped, medium));
      shadows.push_back(timed(whole, medium) - timed(whole, unshadowed));
      outlines.push_back(timed(whole, medium) - timed(unoutlined, medium));
      particles.push_back(timed(whole, medium) - timed(unparticled, medium));
      discs.push_back(timed(whole, medium) - timed(undisced, medium));
      hud.push_back(timed(whole, medium) - timed(bare, medium));
    }
    gl.SetPipeline(medium);
    state.counters["frameMs"] = Percentile(all, 0.5);
    state.counters["lampsMs"] = Percentile(lamps, 0.5);
    state.counters["shadowsMs"] = Percentile(shadows, 0.5);
    state.counters["outlinesMs"] = Percentile(outlines, 0.5);
    state.counters["particlesMs"] = Percentile(particles, 0.5);
    state.counters["contactShadowsMs"] = Percentile(discs, 0.5);
    state.counters["hudMs"] = Percentile(hud, 0.5);
    state.counters["particles"] = double(gl.stats().particles);
    state.counters["opaqueBatches"] = double(gl.stats().opaqueBatches);
    state.counters["transparentBatches"] = double(gl.stats().transparentBatches);
    state.counters["pointLights"] = double(whole.pointLights.size());
  });
}
BENCHMARK(LevelFrameParts)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK(LevelHudPass)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// {level, quality index}
BENCHMARK(LevelWindowFrames)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
