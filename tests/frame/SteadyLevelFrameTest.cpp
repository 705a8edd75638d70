// A steady frame of a shipped level, headless, allocates nothing: 600 frames of each level
// after it has settled, with every heap allocation counted, Bullet's own included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HeapCounter.h"
#include "app/GameRuntime.h"
#include "game/core/LevelLaunch.h"
#include "game/level/LevelManager.h"

namespace {

namespace fs = std::filesystem;

class SteadyLevelFrame : public ::testing::TestWithParam<int> {};

TEST_P(SteadyLevelFrame, AllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  const int level = GetParam();
  const fs::path saveDir =
      fs::temp_directory_path() / ("dayfall-steady-" + std::to_string(::getpid()) + "-" + std::to_string(level));
  fs::remove_all(saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = saveDir;
  o.seed = 38;
  auto engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  auto runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen),
                                               screen, nullptr);
  LevelLaunch launch;
  launch.level = level;
  engine->SetService<LevelLaunch>(&launch);
  std::string loadError;
  engine->scenes.onLoadError = [&](const std::string& e) { loadError = e; };
  engine->scenes.LoadScene("Splash");
  auto frame = [&] { engine->RunFrame(1.0f / 60.0f); };
  for (int i = 0; i < 1500 && loadError.empty(); ++i) {
    if (engine->world.activeScene().name == "Level" && engine->world.FindObjectOfType<LevelManager>()) break;
    frame();
  }
  ASSERT_TRUE(loadError.empty()) << loadError;
  ASSERT_EQ(engine->world.activeScene().name, "Level");
  // Settle for 20 s: the fade, the first patrol legs, characters meeting for the first time
  // and lists growing to their working size.
  for (int i = 0; i < 1200; ++i) frame();

  // A frame that makes objects (a wave's enemies, a body's ragdoll) is loading them and may
  // allocate; every other frame may not.
  int allocatingFrames = 0, loadingFrames = 0;
  std::uint64_t total = 0;
  std::string first;
  for (int i = 0; i < 600; ++i) {
    const auto before = dfheap::Allocations();
    const auto made = engine->world.createdObjectCount();
    frame();
    const auto n = dfheap::Allocations() - before;
    if (engine->world.createdObjectCount() != made) {
      ++loadingFrames;
      continue;
    }
    if (n == 0) continue;
    if (allocatingFrames == 0) dfheap::TraceNext(4000);  // where the next ones come from
    ++allocatingFrames;
    total += n;
    if (first.empty()) first = "frame " + std::to_string(i) + ": " + std::to_string(n);
  }
  dfheap::TraceNext(0);
  EXPECT_EQ(allocatingFrames, 0) << total << " allocations; first at " << first;
  EXPECT_LT(loadingFrames, 60) << "too few frames of play to judge";

  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

INSTANTIATE_TEST_SUITE_P(Levels, SteadyLevelFrame, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
