// What an analytics or attribution event costs the frame thread with the desktop files
// behind it: the record is queued under a lock; formatting and the disk are the worker's.
// Every 4096 events the queue is drained outside the timing, as the worker does every
// quarter second in play, so the numbers are never the cheaper path of a full queue.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/FileServiceSinks.h"
#include "game/services/AnalyticsLogger.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const char* name) {
  fs::path p = fs::temp_directory_path() / ("dayfall-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

template <class Send> void RunEvents(benchmark::State& state, df::FileServiceSinks& sinks, Send send) {
  std::uint64_t n = 0;
  for (auto _ : state) {
    send(n);
    if ((++n & 4095) == 0) {
      state.PauseTiming();
      sinks.Flush();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(n));
}

void AnalyticsEventOnTheFrameThread(benchmark::State& state) {
  const fs::path dir = Scratch("analytics");
  {
    df::Engine engine;
    df::FileServiceSinks sinks(engine, dir, [](df::LogLevel, std::string_view) {}, 64u << 20);
    sinks.analytics.SetUserId("0123456789abcdef0123456789abcdef");
    RunEvents(state, sinks, [&](std::uint64_t) { sinks.analytics.LogEvent("LC_7"); });
  }
  fs::remove_all(dir);
}
BENCHMARK(AnalyticsEventOnTheFrameThread);

void LoggerEventThroughTheEngine(benchmark::State& state) {
  const fs::path dir = Scratch("logger");
  {
    df::Engine engine;
    df::FileServiceSinks sinks(engine, dir, [](df::LogLevel, std::string_view) {}, 64u << 20);
    AnalyticsLogger* logger = engine.world.CreateGameObject("Services")->AddComponent<AnalyticsLogger>();
    const std::string name = "l_Cmpltd_12";
    RunEvents(state, sinks, [&](std::uint64_t) { logger->LogEventSimple(name); });
  }
  fs::remove_all(dir);
}
BENCHMARK(LoggerEventThroughTheEngine);

// AnalyticsLogger::Report finds the logger by type, a scan of the live components. In the
// game it sits on the splash's persistent Services object, fourth of the ~2,400 components of
// level 1; the argument puts that many components in front of it instead, to show what the
// scan would cost a logger placed late.
class Filler : public df::Component {
  DF_COMPONENT(Filler)
};
DF_COMPONENT_IMPL(Filler)

void ReportFindsTheLogger(benchmark::State& state) {
  const fs::path dir = Scratch("report");
  {
    df::Engine engine;
    df::FileServiceSinks sinks(engine, dir, [](df::LogLevel, std::string_view) {}, 64u << 20);
    for (int i = 0; i < state.range(0); ++i) engine.world.CreateGameObject("f")->AddComponent<Filler>();
    engine.world.CreateGameObject("Services")->AddComponent<AnalyticsLogger>();
    for (int i = 0; i < 10000; ++i) engine.world.CreateGameObject("f")->AddComponent<Filler>();
    RunEvents(state, sinks, [&](std::uint64_t) { AnalyticsLogger::Report("ShareBtn"); });
  }
  fs::remove_all(dir);
}
BENCHMARK(ReportFindsTheLogger)->Arg(0)->Arg(1000)->Arg(10000);

void AttributionTokenOnTheFrameThread(benchmark::State& state) {
  const fs::path dir = Scratch("attribution");
  {
    df::Engine engine;
    df::FileServiceSinks sinks(engine, dir, [](df::LogLevel, std::string_view) {}, 64u << 20);
    sinks.attribution.Start({"df2038"});
    RunEvents(state, sinks, [&](std::uint64_t) { sinks.attribution.TrackEvent("lv07zg"); });
  }
  fs::remove_all(dir);
}
BENCHMARK(AttributionTokenOnTheFrameThread);

}  // namespace
