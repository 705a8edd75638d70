// Bringing in a stage's zombie during play: choosing where it enters allocates nothing once
// the level is prepared (the frame that first shows the zombie makes its objects, so the
// whole-fight frame tests pass over it), and it enters out of the camera's view when the
// stage asks for that.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

// Loads a level headless, then turns the camera through four cases and calls ZombieSpawnPointFor
// 60 times in each. Each call must leave the allocation count unchanged, and the tally of points
// drawn must fit what the test itself finds to be in view.
TEST(ZombieSpawnFrame, ChoosingAnEntryPointAllocatesNothingAndKeepsOutOfView) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  // The process id in the name keeps test processes running at the same time out of each other's
  // saves.
  const fs::path saveDir = fs::temp_directory_path() / ("dayfall-zombie-spawn-" + std::to_string(::getpid()));
  fs::remove_all(saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = saveDir;
  // With a fixed seed the draws do not change from run to run, which matters because some checks
  // below need every eligible point to come up within 60 draws.
  o.seed = 5;
  auto engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  auto runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen),
                                               screen, nullptr);
  LevelLaunch launch;
  launch.level = 4;  // its first stage brings zombies in out of view
  // The engine is given the address of a local, so the service is set back to null before this
  // function ends.
  engine->SetService<LevelLaunch>(&launch);
  std::string loadError;
  engine->scenes.onLoadError = [&](const std::string& e) { loadError = e; };
  engine->scenes.LoadScene("Splash");
  // Stops once the Level scene is active and holds a LevelManager, or on a load error; 1500 frames
  // at 1/60 s give loading at most 25 s of game time.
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
  // The depth test comes first because x and y alone cannot tell a point ahead from one behind.
  // The bounds are strict, so a point exactly on the picture's edge counts as out of view.
  auto inView = [&](int i) {
    const df::Vec3 sp = cam->WorldToScreenPoint(points[static_cast<size_t>(i)]);
    return sp.z > 0.0f && sp.x > 0.0f && sp.y > 0.0f && sp.x < cam->pixelWidth() && sp.y < cam->pixelHeight();
  };
  // Starts from point 0 and moves on only for a strictly greater distance, so of equally far
  // points the lowest index wins.
  int farthest = 0;
  for (int i = 1; i < static_cast<int>(points.size()); ++i)
    if (Utilitiess::Distance(points[static_cast<size_t>(i)], player->transform().position()) >
        Utilitiess::Distance(points[static_cast<size_t>(farthest)], player->transform().position()))
      farthest = i;

  // Down the street the camera sees every point; turned 45 degrees about the vertical, only
  // some of them; turned round, none, although each point behind it projects into the
  // picture's rectangle.
  df::Transform& view = cam->transform();
  const df::Quat placed = view.rotation();
  struct Case {
    const char* camera;
    float yaw;
    bool outOfViewAsked;
  } cases[] = {{"down the street", 0.0f, true},
               {"turned 45 degrees", 45.0f, true},
               {"turned round", 180.0f, true},
               {"down the street", 0.0f, false}};
  for (const Case& c : cases) {
    // Each yaw is applied to the saved rotation, not to the previous case's, so the turns do not
    // add up. Multiplying from the left turns the view about the world's vertical axis, whatever
    // the camera's pitch.
    view.SetRotation(glm::angleAxis(glm::radians(c.yaw), df::Vec3(0, 1, 0)) * placed);
    std::vector<bool> seen(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) seen[i] = inView(static_cast<int>(i));
    const bool allSeen = std::find(seen.begin(), seen.end(), false) == seen.end();
    ASSERT_EQ(allSeen, c.yaw == 0.0f) << c.camera;
    if (c.yaw == 180.0f) {
      ASSERT_EQ(std::find(seen.begin(), seen.end(), true), seen.end()) << "nothing behind the camera is seen";
      const df::Vec3 mirrored = cam->WorldToScreenPoint(points[0]);
      EXPECT_TRUE(mirrored.x > 0.0f && mirrored.y > 0.0f && mirrored.x < cam->pixelWidth() &&
                  mirrored.y < cam->pixelHeight())
          << "the case only shows the fault if a point behind projects into the picture";
    }
    // A copy takes the changed flag, leaving the level's own stage as it was; it is made before
    // counting starts, so its cost is not charged to a draw.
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
    // With the flag off, every point must turn up. With it on and all points in view, the farthest
    // takes all 60 draws and the others 0. Otherwise points in view get 0 and each of the rest at
    // least 1; at 180 degrees that means every point.
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!c.outOfViewAsked) {
        EXPECT_GT(drawn[i], 0) << c.camera << ": any point, " << i;
      } else if (allSeen) {
        EXPECT_EQ(drawn[i], static_cast<int>(i) == farthest ? 60 : 0) << c.camera << ": the farthest point, not " << i;
      } else if (seen[i]) {
        EXPECT_EQ(drawn[i], 0) << c.camera << ": point " << i << " is in view";
      } else {
        EXPECT_GT(drawn[i], 0) << c.camera << ": point " << i << " is out of view";
      }
    }
  }
  view.SetRotation(placed);

  // The service lets go of the local launch first, then the runtime goes before the engine it was
  // built on, and the save directory is removed once both are gone.
  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

}  // namespace
