// Each shipped level started headless the way `dayfall --level N` starts it: the level
// template named by the level order is built, the player stands at the first stage's start
// and the first stage's pre-placed characters are shown at their places.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/LevelLaunch.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/StageSetup.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSetup.h"

namespace {

namespace fs = std::filesystem;

struct LevelRun {
  explicit LevelRun(int level) {
    saveDir =
        fs::temp_directory_path() / ("dayfall-levelplay-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::remove_all(saveDir);
    df::EngineOptions o;
    o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
    o.saveDir = saveDir;
    o.seed = 38;
    engine = std::make_unique<df::Engine>(o);
    const glm::ivec2 screen{1280, 720};
    runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen,
                                            nullptr);
    launch.level = level;
    engine->SetService<LevelLaunch>(&launch);
    engine->scenes.onLoadError = [this](const std::string& e) { loadError = e; };
    engine->scenes.LoadScene("Splash");
  }
  ~LevelRun() {
    engine->SetService<LevelLaunch>(nullptr);
    runtime.reset();
    engine.reset();
    fs::remove_all(saveDir);
  }
  void Frames(int n) {
    for (int i = 0; i < n && loadError.empty(); ++i) engine->RunFrame(1.0f / 60.0f);
  }
  // Runs until the level session has built its level.
  LevelManager* RunUntilLevel(int limit = 1200) {
    for (int i = 0; i < limit && loadError.empty(); ++i) {
      if (engine->world.activeScene().name == "Level") {
        if (auto* lm = engine->world.FindObjectOfType<LevelManager>()) return lm;
      }
      Frames(1);
    }
    return nullptr;
  }

  fs::path saveDir;
  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<GameRuntime> runtime;
  LevelLaunch launch;
  std::string loadError;
};

float Flat(const df::Vec3& a, const df::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, StartsWithEveryoneInPlace) {
  LevelRun run(GetParam());
  LevelManager* lm = run.RunUntilLevel();
  ASSERT_TRUE(run.loadError.empty()) << run.loadError;
  ASSERT_NE(lm, nullptr) << "level " << GetParam() << " never started";
  EXPECT_EQ(lm->gameObject().name, "Level" + std::to_string(GetParam()));
  run.Frames(30);  // stage set-up has placed everyone; let them settle a moment
  ASSERT_FALSE(lm->levelStages.empty());
  df::GameObject* stage = lm->levelStages[0].Get();
  ASSERT_NE(stage, nullptr);

  auto* start = stage->GetComponentInChildren<PlayerSetup>(true);
  auto* player = run.engine->world.FindObjectOfType<PlayerController>();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(player, nullptr);
  EXPECT_LT(Flat(player->transform().position(), start->transform().position()), 0.75f) << stage->name;

  std::vector<StaticEnemySetup*> enemies;
  stage->GetComponentsInChildren(enemies, true);
  EXPECT_FALSE(enemies.empty()) << "a first stage without armed enemies";
  for (StaticEnemySetup* e : enemies) {
    df::GameObject* go = e->staticEnemy.enemyGO.Get();
    ASSERT_NE(go, nullptr) << e->gameObject().name;
    EXPECT_EQ(go->activeInHierarchy(), !e->staticEnemy.deactiveOnStart) << e->gameObject().name;
    EXPECT_LT(Flat(go->transform().position(), e->transform().position()), 1.5f) << e->gameObject().name;
  }
  std::vector<StaticZombieSetup*> zombies;
  stage->GetComponentsInChildren(zombies, true);
  for (StaticZombieSetup* z : zombies) {
    df::GameObject* go = z->staticZombie.zombieGO.Get();
    ASSERT_NE(go, nullptr) << z->gameObject().name;
    EXPECT_EQ(go->activeInHierarchy(), !z->staticZombie.deactiveOnStart) << z->gameObject().name;
  }

  // The way on stays shut until the stage is cleared, and so does what its event reveals.
  for (const auto& ref : lm->levelStages) {
    auto* ss = ref ? ref->GetComponent<StageSetup>() : nullptr;
    ASSERT_NE(ss, nullptr);
    ASSERT_TRUE(ss->nextStageTrigger);
    EXPECT_FALSE(ss->nextStageTrigger->activeSelf()) << ref->name;
    if (ss->eventing) {
      for (const auto& shown : ss->eventing->eventing.activateObjects)
        if (shown) EXPECT_FALSE(shown->activeSelf()) << ref->name << "/" << shown->name;
    }
  }

  // A few seconds of play with nobody touching the stick: nothing falls over.
  run.Frames(180);
  EXPECT_TRUE(run.loadError.empty()) << run.loadError;
  EXPECT_EQ(run.engine->world.activeScene().name, "Level");
}

// Levels 1 to 3 play templates 1, 2 and 3 in the shipped level order.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
