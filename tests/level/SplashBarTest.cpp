// The shipped splash: its loading bar is seen filling, never runs ahead of the load, and
// shows full before the menu replaces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/ui/Image.h"
#include "game/core/SplashManager.h"

namespace {

// Runs the splash scene frame by frame until the menu is active, at most 600 frames, and records
// the bar's fill after each frame in which a splash manager with a bar exists. The recorded values
// must never fall, must pass through at least three partial fills and must end at exactly full.
TEST(Splash, LoadingBarFillsWithTheLoadBeforeTheMenuShows) {
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-splash-test";
  std::filesystem::remove_all(o.saveDir);
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(640, 360)), {640, 360},
                      nullptr);
  engine.scenes.LoadScene("Splash");
  std::vector<float> fills;
  for (int i = 0; i < 600 && engine.world.activeScene().name != "Menu"; ++i) {
    engine.RunFrame(1.0f / 60.0f);
    if (SplashManager* s = engine.world.FindObjectOfType<SplashManager>())
      if (s->loadingBar) {
        fills.push_back(s->loadingBar->fillAmount);
        // A load progress of 0.9 counts as a full bar, so at 0.45 the fill may be at most 0.5.
        if (s->asyncOperation) EXPECT_LE(s->loadingBar->fillAmount, std::max(s->asyncOperation->progress() / 0.9f, 0.0f) + 1e-5f);
      }
  }
  ASSERT_EQ(engine.world.activeScene().name, "Menu");
  ASSERT_FALSE(fills.empty());
  EXPECT_FLOAT_EQ(fills.back(), 1.0f) << "the bar was seen full";
  int between = 0;
  for (std::size_t i = 1; i < fills.size(); ++i) {
    EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    between += fills[i] > 0.0f && fills[i] < 1.0f;
  }
  EXPECT_GE(between, 3) << "it filled over several frames, not in one jump";
  engine.Shutdown();
}

// A step is limited by both the target and the rate: a whole second from 0 stops at the target
// 0.1, while a tenth of a second from 0.2 adds only a tenth of the per-second rate.
TEST(Splash, BarStepNeverPassesItsTarget) {
  EXPECT_FLOAT_EQ(SplashManager::BarFillStep(0.0f, 0.1f, 1.0f), 0.1f);
  EXPECT_FLOAT_EQ(SplashManager::BarFillStep(0.2f, 1.0f, 0.1f), 0.2f + SplashManager::kBarFillPerSecond * 0.1f);
  EXPECT_FLOAT_EQ(SplashManager::BarFillStep(0.5f, 1.0f, -1.0f), 0.5f);  // a clock step back moves nothing
}

}  // namespace
