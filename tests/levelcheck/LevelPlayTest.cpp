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
#include "game/core/GameEnums.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "game/level/EventingScript.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/StageSetup.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSetup.h"
#include "game/zombies/ZombieController.h"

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

// Clearing each stage by force opens its trigger; walking into it sets up the next stage,
// and after the last one the level is complete.
TEST_P(ShippedLevel, EveryStageLeadsToTheNext) {
  LevelRun run(GetParam());
  LevelManager* lm = run.RunUntilLevel();
  ASSERT_NE(lm, nullptr) << run.loadError;
  run.Frames(30);
  auto* gpm = run.engine->world.FindObjectOfType<GamePlayManager>();
  auto* player = run.engine->world.FindObjectOfType<PlayerController>();
  ASSERT_NE(gpm, nullptr);
  ASSERT_NE(player, nullptr);
  const int stages = static_cast<int>(lm->levelStages.size());
  for (int i = 0; i < stages; ++i) {
    ASSERT_EQ(lm->stageIndex, i);
    auto* stage = lm->levelStages[static_cast<size_t>(i)]->GetComponent<StageSetup>();
    df::GameObject* trigger = stage->nextStageTrigger.Get();
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(stage->stageObjects);
    EXPECT_TRUE(stage->stageObjects->activeSelf()) << "stage " << i + 1;

    // Kill whatever the stage still counts as a target, spawned reinforcements included,
    // until the way on opens.
    for (int round = 0; round < 40 && !trigger->activeSelf(); ++round) {
      for (const auto& t : std::vector<df::Ref<df::GameObject>>(gpm->StageTargets())) {
        if (!t || !t->activeInHierarchy()) continue;
        if (auto* e = t->GetComponentInChildren<EnemyController>())
          e->GetHit(10000.0f, t->transform().position(), true, false, false, false);
        if (auto* z = t->GetComponentInChildren<ZombieController>())
          z->GetHit(false, 0.0f, 100000.0f, true, false, true, TargetBodyPart::Head);
      }
      run.Frames(60);
    }
    ASSERT_TRUE(trigger->activeSelf()) << "stage " << i + 1 << " never opened its trigger; "
                                       << gpm->StageTargets().size() << " targets left";
    // The marker says whether this is the way out of the level.
    ASSERT_GE(trigger->transform().childCount(), 2);
    EXPECT_EQ(trigger->transform().GetChild(0)->gameObject().activeSelf(), i == stages - 1) << "stage " << i + 1;

    // Walk in: the player is set down inside the trigger and the physics step reports it.
    player->transform().SetPosition(trigger->transform().position());
    run.Frames(30);
  }
  EXPECT_EQ(lm->stageIndex, stages);
  // The level-complete screen is the HUD's; with a HUD in the game it must have come up.
  if (gpm->Hud()) EXPECT_TRUE(gpm->levelFinished);
}

// Levels 1 to 3 play templates 1, 2 and 3 in the shipped level order.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
