// What a death asks the stage to bring in: the spawn limits and the reserved count that a
// spawn gives back when its stage is gone.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "LevelTemplates.h"
#include "game/level/LevelManager.h"

namespace leveltest {
namespace {

class StageEndTest : public LevelFixture {
 protected:
  // A stage of `pool` spawnable zombies (bare bodies: only their count and places matter).
  void StartWithPool(int pool, const Json& spawnSetup = Json::object()) {
    WriteEmptyTemplate("Zombie");
    WriteEmptyTemplate("ZombieBloodParticle");
    WriteEmptyTemplate("ZombieBlowParticle");
    StageSpec stage;
    stage.spawnZombies = pool;
    Json level = Json::parse(LevelJson({stage, StageSpec{}}));
    // Extra SpawnZombieSetup fields go on the stage's pool.
    Json& setup = level["children"][0]["children"][2]["children"][0]["components"][0];
    for (auto it = spawnSetup.begin(); it != spawnSetup.end(); ++it) setup[it.key()] = it.value();
    Write("templates/Levels/Level1.json", level.dump(1));
    MakeGlobals(5);  // maximumZombieInScene 2 by default
    StartLevel();
  }
  size_t Pool() { return gpm->Level()->stages[0].spawnZombies.size(); }
};

TEST_F(StageEndTest, AZombieDeathRefillsUpToTheSceneMaximum) {
  StartWithPool(5);
  gpm->activeZombies = 1;  // two were up, one just died
  gpm->CheckStageEnd(SpawnEnemyType::zombie, false);
  EXPECT_EQ(gpm->activeZombies, 2);  // reserved at once
  Frames(40);                         // spawns land within half a second
  EXPECT_EQ(Pool(), 4u);
  EXPECT_EQ(gpm->activeZombies, 2);
  EXPECT_EQ(gpm->ZombieSpawnPoints().size(), 1u);
}

TEST_F(StageEndTest, TheStageOverrideIsStillClampedToTwoAtATime) {
  StartWithPool(5, {{"overwriteMaxZombieInScene", 5}});
  gpm->activeZombies = 2;  // the scene maximum of 2 alone would bring nobody in
  gpm->CheckStageEnd(SpawnEnemyType::zombie, false);
  const int reserved = gpm->activeZombies - 2;
  EXPECT_GE(reserved, 1);
  EXPECT_LE(reserved, 2);
  Frames(40);
  EXPECT_EQ(Pool(), 5u - static_cast<size_t>(reserved));
}

TEST_F(StageEndTest, NoneSpawnsOnlyForTheLastOneStanding) {
  StartWithPool(5);
  gpm->activeZombies = 1;
  gpm->CheckStageEnd(SpawnEnemyType::none, false);
  Frames(40);
  EXPECT_EQ(Pool(), 5u);
  gpm->activeZombies = 0;
  gpm->CheckStageEnd(SpawnEnemyType::none, false);
  Frames(40);
  EXPECT_LT(Pool(), 5u);
}

TEST_F(StageEndTest, ASpawnForAStageThePlayerLeftGivesItsCountBack) {
  StartWithPool(5);
  gpm->activeZombies = 0;
  gpm->CheckStageEnd(SpawnEnemyType::zombie, true);  // the spawner's forced single
  EXPECT_EQ(gpm->activeZombies, 1);
  gpm->Level()->stageIndex = 1;  // the player walked on before it landed
  Frames(40);
  EXPECT_EQ(gpm->activeZombies, 0);
  EXPECT_EQ(Pool(), 5u);
}

// Survivors of earlier stages still in the counts, or a death asking for enemies on a stage
// that only spawns zombies: with nothing of the stage left standing, one of its hidden
// spawns comes out anyway, or the stage could never end.
TEST_F(StageEndTest, AStageLeftWithOnlyHiddenSpawnsBringsOneOut) {
  struct Case {
    const char* what;
    int counted;
    SpawnEnemyType asked;
  } cases[] = {
      {"the counts over the scene maximum", 3, SpawnEnemyType::zombie},
      {"an enemy's death on a zombie stage", 0, SpawnEnemyType::enemy},
      {"a death that spawns nothing", 0, SpawnEnemyType::noSpawn},
  };
  for (const Case& c : cases) {
    StartWithPool(5);
    gpm->activeZombies = c.counted;
    gpm->CheckStageEnd(c.asked, false);
    Frames(40);
    EXPECT_EQ(Pool(), 4u) << c.what;
  }
}

// The last target's death opens the way on once; a death that comes later (a body still
// falling, a leftover of the stage) must not open it again and skip the stage ahead before
// the player has walked into it.
TEST_F(StageEndTest, ALateDeathDoesNotSkipTheNextStage) {
  StartWithPool(5);
  ASSERT_EQ(gpm->Level()->stageIndex, 0);
  gpm->StageTargets().clear();  // the stage's last target is down
  gpm->CheckStageEnd(SpawnEnemyType::noSpawn, false);
  EXPECT_EQ(gpm->Level()->stageIndex, 1);
  gpm->CheckStageEnd(SpawnEnemyType::noSpawn, false);
  gpm->CheckStageEnd(SpawnEnemyType::zombie, true);  // a spawner's call, too
  EXPECT_EQ(gpm->Level()->stageIndex, 1);
  // Once the player walks in, the next stage is set up and can be cleared in its turn.
  gpm->StageSetup(false);
  gpm->StageTargets().clear();
  gpm->CheckStageEnd(SpawnEnemyType::noSpawn, false);
  EXPECT_EQ(gpm->Level()->stageIndex, 2);
}

// After the level's end (a game over) a death neither spawns nor opens the way on.
TEST_F(StageEndTest, NothingMovesOnAfterTheLevelHasEnded) {
  StartWithPool(5);
  gpm->levelFinished = true;
  gpm->activeZombies = 0;
  const int stage = gpm->Level()->stageIndex;
  gpm->CheckStageEnd(SpawnEnemyType::zombie, false);
  gpm->StageSetup(false);
  Frames(40);
  EXPECT_EQ(Pool(), 5u);
  EXPECT_EQ(gpm->Level()->stageIndex, stage);
}

}  // namespace
}  // namespace leveltest
