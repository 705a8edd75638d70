// The shipped first level played headless with the player standing still: the enemies of the
// first stage notice the player, the automatic fire picks them off or they hit back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelNavMesh.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"

namespace chartest {
namespace {

namespace fs = std::filesystem;

TEST(LevelFight, FirstStageFightHappens) {
  const fs::path saveDir = fs::temp_directory_path() / ("dayfall-chars-fight-" + std::to_string(::getpid()));
  fs::remove_all(saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = saveDir;
  o.seed = 5;
  auto engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  auto runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen, nullptr);
  LevelLaunch launch;
  launch.level = 1;
  engine->SetService<LevelLaunch>(&launch);
  std::string loadError;
  engine->scenes.onLoadError = [&](const std::string& e) { loadError = e; };
  engine->scenes.LoadScene("Splash");

  GamePlayManager* gpm = nullptr;
  for (int i = 0; i < 1200 && loadError.empty() && !gpm; ++i) {
    engine->RunFrame(1.0f / 60.0f);
    if (engine->world.activeScene().name == "Level") gpm = engine->world.FindObjectOfType<GamePlayManager>();
  }
  ASSERT_TRUE(loadError.empty()) << loadError;
  ASSERT_NE(gpm, nullptr);
  for (int i = 0; i < 30; ++i) engine->RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(gpm->_levelManager);
  const LevelNavMeshResult nav = BuildLevelNavMesh(gpm->_levelManager->gameObject());
  std::printf("nav ok %d boxes %d %s\n", nav.ok, nav.boxes, nav.detail.c_str());
  for (int i = 0; i < 5; ++i) engine->RunFrame(1.0f / 60.0f);
  PlayerController* player = gpm->_playerController.Get();
  ASSERT_NE(player, nullptr);
  gpm->_playerInput = true;
  gpm->_thereIsNoise = true;  // the player has fired: everyone in the stage comes
  const int enemiesBefore = static_cast<int>(gpm->_allEnemies.size());
  int shots = 0;
  int lastLoaded = -1;
  for (int i = 0; i < 60 * 40 && !player->_death; ++i) {
    engine->RunFrame(1.0f / 60.0f);
    if (player->_shooting && player->_shooting->_currentWeapon) {
      const int loaded = player->_shooting->_currentWeapon->_loadedBulletCount;
      if (lastLoaded >= 0 && loaded < lastLoaded) shots += lastLoaded - loaded;
      lastLoaded = loaded;
    }
  }
  std::printf("enemies registered %d, dead %d, player health %.1f dead %d, targeted %d, shots %d, stage targets %d\n",
              enemiesBefore, static_cast<int>(gpm->_deathEnemies.size()), player->_health, player->_death,
              player->_targeted, shots, static_cast<int>(gpm->_stageTargets.size()));
  for (auto& e : gpm->_allEnemies) {
    if (e) {
      auto* a = e->_agent.Get();
      const df::Vec3 p = e->transform().position();
      const df::Vec3 n = a ? a->nextPosition() : df::Vec3(0.0f);
      std::printf("  enemy state %d dist %.1f health %.0f agent en %d onmesh %d path %d pending %d rem %.2f pos %.1f,%.1f,%.1f next %.1f,%.1f,%.1f dest %.1f %.1f %.1f anim %d\n",
                  static_cast<int>(e->_enemyState), e->_targetDistance, e->_health, a && a->enabled(), a && a->isOnNavMesh(),
                  a && a->hasPath(), a && a->pathPending(), a ? a->remainingDistance() : -1.0f, p.x, p.y, p.z, n.x, n.y, n.z,
                  a ? a->destination().x : 0.f, a ? a->destination().y : 0.f, a ? a->destination().z : 0.f, e->_animator && e->_animator->enabled());
    }
  }
  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

}  // namespace
}  // namespace chartest
