// A steady frame of a shipped level, headless, allocates nothing: 600 frames of each level
// after it has settled, with every heap allocation counted, Bullet's own included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <LinearMath/btAlignedAllocator.h>

#include "app/GameRuntime.h"
#include "game/core/LevelLaunch.h"
#include "game/level/LevelManager.h"

namespace {
std::atomic<long> gAllocations{0};
void* Counted(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* BulletAlloc(std::size_t n) { return Counted(n); }
void BulletFree(void* p) { std::free(p); }
// Bullet allocates through its own hook; both sides use malloc and free.
const bool gBulletCounted = (btAlignedAllocSetCustom(BulletAlloc, BulletFree), true);
}  // namespace

// The address sanitizer keeps its own allocator books; counting is left to normal builds.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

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

  int allocatingFrames = 0;
  long total = 0;
  std::string first;
  for (int i = 0; i < 600; ++i) {
    const long before = gAllocations.load();
    frame();
    const long n = gAllocations.load() - before;
    if (n == 0) continue;
    ++allocatingFrames;
    total += n;
    if (first.empty()) first = "frame " + std::to_string(i) + ": " + std::to_string(n);
  }
  EXPECT_EQ(allocatingFrames, 0) << total << " allocations; first at " << first;

  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

INSTANTIATE_TEST_SUITE_P(Levels, SteadyLevelFrame, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
