// Bringing in a stage's zombie during play: choosing where it enters allocates nothing once
// the level is prepared (the frame that first shows the zombie makes its objects, so the
// whole-fight frame tests pass over it), and it enters out of the camera's view when the
// stage asks for that.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "app/GameRuntime.h"
#include "engine/render/Camera.h"
#include "game/camera/CamFollow.h"
#include "game/core/LevelLaunch.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/core/Utilitiess.h"
#include "game/player/PlayerController.h"

namespace {

namespace fs = std::filesystem;

TEST(ZombieSpawnFrame, ChoosingAnEntryPointAllocatesNothingAndKeepsOutOfView) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  const fs::path saveDir = fs::temp_directory_path() / ("dayfall-zombie-spawn-" + std::to_string(::getpid()));
  fs::remove_all(saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = saveDir;
  o.seed = 5;
  auto engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  auto runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen),
                                               screen, nullptr);
  LevelLaunch launch;
  launch.level = 4;  // its first stage brings zombies in out of view
  engine->SetService<LevelLaunch>(&launch);
  std::string loadError;
  engine->scenes.onLoadError = [&](const std::string& e) { loadError = e; };
  engine->scenes.LoadScene("Splash");
  for (int i = 0; i < 1500 && loadError.empty(); ++i) {
    if (engine->world.activeScene().name == "Level" && engine->world.FindObjectOfType<LevelManager>()) break;
    engine->RunFrame(1.0f / 60.0f);
  }
  ASSERT_TRUE(loadError.empty()) << loadError;
  for (int i = 0; i < 60; ++i) engine->RunFrame(1.0f / 60.0f);

  GamePlayManager* gpm = engine->world.FindObjectOfType<GamePlayManager>();
  ASSERT_NE(gpm, nullptr);
  Stage* stage = gpm->CurrentStage();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->spawnOutOffScreen);
  const auto& points = gpm->ZombieSpawnPoints();
  ASSERT_GE(points.size(), 2u);
  df::Camera* cam = gpm->FollowCamera() ? gpm->FollowCamera()->_camera.Get() : nullptr;
  ASSERT_NE(cam, nullptr);
  const PlayerController* player = gpm->Player();
  ASSERT_NE(player, nullptr);
  auto inView = [&](int i) {
    const df::Vec3 sp = cam->WorldToScreenPoint(points[static_cast<size_t>(i)]);
    return sp.z > 0.0f && sp.x > 0.0f && sp.y > 0.0f && sp.x < cam->pixelWidth() && sp.y < cam->pixelHeight();
  };
  int farthest = 0;
  for (int i = 1; i < static_cast<int>(points.size()); ++i)
    if (Utilitiess::Distance(points[static_cast<size_t>(i)], player->transform().position()) >
        Utilitiess::Distance(points[static_cast<size_t>(farthest)], player->transform().position()))
      farthest = i;

  // The camera down the street sees every point; turned round, it sees none, although each
  // point behind it projects into the picture's rectangle.
  df::Transform& view = cam->transform();
  const df::Quat placed = view.rotation();
  struct Case {
    const char* camera;
    bool turned, outOfViewAsked;
  } cases[] = {{"down the street", false, true}, {"turned round", true, true}, {"down the street", false, false}};
  for (const Case& c : cases) {
    view.SetRotation(c.turned ? glm::angleAxis(glm::pi<float>(), df::Vec3(0, 1, 0)) * placed : placed);
    int seen = 0;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) seen += inView(i) ? 1 : 0;
    ASSERT_EQ(seen, c.turned ? 0 : static_cast<int>(points.size())) << c.camera;
    Stage asked = *stage;
    asked.spawnOutOffScreen = c.outOfViewAsked;
    std::vector<int> drawn(points.size(), 0);
    for (int draw = 0; draw < 60; ++draw) {
      const auto before = dfheap::Allocations();
      const int p = gpm->ZombieSpawnPointFor(asked);
      EXPECT_EQ(dfheap::Allocations() - before, 0u) << c.camera << ", draw " << draw;
      ASSERT_GE(p, 0);
      ASSERT_LT(p, static_cast<int>(points.size()));
      ++drawn[static_cast<size_t>(p)];
    }
    if (c.outOfViewAsked && !c.turned) {
      EXPECT_EQ(drawn[static_cast<size_t>(farthest)], 60) << "all in view: the farthest point";
    } else {
      for (int n : drawn) EXPECT_GT(n, 0) << c.camera << ": every point is a candidate";
    }
  }
  view.SetRotation(placed);

  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

}  // namespace
