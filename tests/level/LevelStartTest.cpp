// Level start and stage set-up over small hand-written levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelFixture.h"
#include "LevelTemplates.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/hud/GameUIManager.h"
#include "game/level/AmmoSetup.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/services/AnalyticsLogger.h"
#include "game/zombies/ZombieController.h"

namespace leveltest {
namespace {

// Turns StageSpec records into the level 1 template and finds the loaded objects by stage number
// and path. The tests write their templates first, then call MakeGlobals, then StartLevel. The
// helpers that go through gpm need the manager, so they come after StartLevel.
class LevelStartTest : public LevelFixture {
 protected:
  // Character templates that are never woken: hidden roots, so only their data matters here.
  void WriteCharacterTemplates() {
    Write("templates/Zombie.json", R"({ "name": "Zombie", "active": false, "components": [ { "component": "ZombieController" } ] })");
    Write("templates/ZombieFats.json", R"({ "name": "ZombieFats", "active": false, "components": [ { "component": "ZombieController" } ] })");
    WriteEmptyTemplate("ZombieBloodParticle");
    WriteEmptyTemplate("ZombieBlowParticle");
  }
  void WriteLevel(const std::vector<StageSpec>& stages, const std::string& atmosphere = "Day",
                  const std::string& weather = "Beauty") {
    Write("templates/Levels/Level1.json", LevelJson(stages, atmosphere, weather));
  }
  // Goes through the manager's level handle, so it needs a started level. The difficulty test
  // writes no level and so never calls it.
  LevelManager& Level() { return *gpm->Level(); }
  // `stage` counts from 0 while the template's stage names count from 1: StageChild(0, "Trigger")
  // is the object at Stage1/Trigger. The path is relative to the stage root.
  df::GameObject& StageChild(int stage, const std::string& path) {
    df::Transform* t = Level().levelStages[static_cast<size_t>(stage)]->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // A player that never runs its own frame: its place and ground height are all we read.
  PlayerController& SleepingPlayer(const df::Vec3& at) {
    df::GameObject* go = engine->world.CreateGameObject("Player");
    // Switched off before the component is added, so the controller is never attached to an active
    // object.
    go->SetActive(false);
    auto* pc = go->AddComponent<PlayerController>();
    go->transform().SetPosition(at);
    // Registers the player with the manager, so that later StageSetup calls act on it. A set-up
    // that ran before this had no player to place.
    gpm->SetPlayer(pc);
    return *pc;
  }
  // `index` is the zombie's position in StageSpec::staticZombies, because StageJson names those
  // children Zombie0, Zombie1 and so on in that order.
  StaticZombieSetup& ZombieSetup(int stage, int index) {
    return *StageChild(stage, "Objects/Zombie" + std::to_string(index)).GetComponent<StaticZombieSetup>();
  }
};

// Builds the record that StageJson stores under "staticZombie". By default the zombie starts
// hidden; passing false for deactiveOnStart makes it count as active from the start.
Json Zombie(bool boss, bool fatBoss, bool deactiveOnStart = true) {
  return {{"boss", boss}, {"fatBoss", fatBoss}, {"deactiveOnStart", deactiveOnStart}};
}

// Checks the value twice, in the saved data and in the index used for play, since the start must
// leave both the same. With 4 set-ups the valid indices are 0 to 3, so a stored 9 becomes 3, while
// a stored -2 at level 25 is raised to 1.
TEST_F(LevelStartTest, DifficultyFollowsTheProgressLevel) {
  struct Case {
    int levelInd, stored, setups, expected;
  } cases[] = {
      {19, 3, 4, 0},  // early levels always play easy
      {19, 0, 4, 0},
      {20, 0, 4, 1},  // from level 20 never the easiest
      {20, 3, 4, 3},
      {20, 9, 4, 3},  // clamped to the set-ups that exist
      {25, -2, 4, 1},
  };
  for (const Case& c : cases) {
    GlobalVars& g = MakeGlobals(c.levelInd, c.setups);
    // Set before StartLevel, because the start reads this value and overwrites it with the
    // corrected one.
    g.gameData->difficulty = c.stored;
    StartLevel();
    EXPECT_EQ(g.gameData->difficulty, c.expected) << "level " << c.levelInd << " stored " << c.stored;
    EXPECT_EQ(g.difficultyIndex, c.expected);
    // The manager and the state are destroyed after each case, so the next one starts with only
    // its own pair.
    engine->world.DestroyImmediate(&gpm->gameObject());
    engine->world.DestroyImmediate(&g.gameObject());
  }
}

// Two separate rules: the progress level decides whether grenades are allowed at all, and the
// number held decides whether the pick-up shows. At level 9 one grenade still shows it and two
// hide it; at level 8 it stays hidden even with none.
TEST_F(LevelStartTest, GrenadesFromLevelNineAndThePickUpOnlyUnderTwo) {
  struct Case {
    int levelInd, grenades;
    bool allowed, pickShown;
  } cases[] = {{8, 0, false, false}, {9, 0, true, true}, {9, 1, true, true}, {9, 2, true, false}};
  StageSpec stage;
  stage.grenadePick = true;
  stage.staticZombies = {Zombie(false, false)};  // keeps the stage open
  WriteCharacterTemplates();
  WriteLevel({stage});
  for (const Case& c : cases) {
    GlobalVars& g = MakeGlobals(c.levelInd);
    g.gameData->grenadeCount = c.grenades;
    StartLevel();
    EXPECT_EQ(Level().playerHasGrenade, c.allowed) << "level " << c.levelInd;
    EXPECT_EQ(StageChild(0, "Objects/GrenadePick").activeSelf(), c.pickShown)
        << "level " << c.levelInd << " grenades " << c.grenades;
    // Level, manager and state are separate objects and each is destroyed before the next case.
    // The level goes first because it is reached through the manager.
    df::GameObject* level = &Level().gameObject();
    engine->world.DestroyImmediate(level);
    engine->world.DestroyImmediate(&gpm->gameObject());
    engine->world.DestroyImmediate(&g.gameObject());
  }
}

TEST_F(LevelStartTest, TheManagerIsTheLevelSessionWhileItLives) {
  StageSpec stage;
  stage.staticZombies = {Zombie(false, false)};
  WriteCharacterTemplates();
  WriteLevel({stage});
  MakeGlobals(5);
  StartLevel();
  EXPECT_EQ(LevelSession::Current(), static_cast<LevelSession*>(gpm));
  // Destroying the manager alone must clear the current session; the level object is left in place
  // here.
  engine->world.DestroyImmediate(&gpm->gameObject());
  EXPECT_EQ(LevelSession::Current(), nullptr) << "no session outlives its level";
}

// A magazine count of 0 stands for the default of 1.5, while any other value, here 3, is kept as
// it is.
TEST_F(LevelStartTest, AmmunitionSetToZeroGivesOneAndAHalfMagazines) {
  StageSpec zero, three;
  zero.ammoSetup = true;
  zero.ammoMagazine = 0.0f;
  zero.staticZombies = {Zombie(false, false)};
  three.ammoSetup = true;
  three.ammoMagazine = 3.0f;
  WriteCharacterTemplates();
  // The zero stage holds a zombie and therefore stays in play. The second stage's count is still
  // filled in, which shows that the records of later stages are read at level start.
  WriteLevel({zero, three});
  MakeGlobals(5);
  StartLevel();
  EXPECT_FLOAT_EQ(Level().stages[0].ammoMagazineCount, 1.5f);
  EXPECT_FLOAT_EQ(StageChild(0, "Ammo").GetComponent<AmmoSetup>()->ammoMagazine, 1.5f);  // written back
  EXPECT_FLOAT_EQ(Level().stages[1].ammoMagazineCount, 3.0f);
  // Both stages have an A0 point, but only the one of the stage in play is listed.
  ASSERT_EQ(gpm->AmmoSpawnPoints().size(), 1u);
  EXPECT_EQ(gpm->AmmoSpawnPoints()[0].Get(), &StageChild(0, "Ammo/A0"));
}

// Follows stageIndex through a level of two empty stages: the start moves it to 1, the next set-up
// to 2, and a third call finds no stage left and finishes the level.
TEST_F(LevelStartTest, StagesWithoutCharactersOpenTheirTriggerAndTheLastCompletesTheLevel) {
  WriteLevel({StageSpec{}, StageSpec{}});
  GlobalVars& g = MakeGlobals(1);
  // The logger and the HUD exist before StartLevel, so that the start event is recorded and the
  // finish has a HUD to write its multiplier to.
  engine->world.CreateGameObject("Analytics")->AddComponent<AnalyticsLogger>();
  GameUIManager* hud = engine->world.CreateGameObject("HUD")->AddComponent<GameUIManager>();
  StartLevel();

  // The first stage had nobody to fight: its trigger is open, showing the "more to come" marker.
  EXPECT_EQ(Level().stageIndex, 1);
  EXPECT_TRUE(StageChild(0, "Trigger").activeSelf());
  EXPECT_FALSE(StageChild(0, "Trigger/Last").activeSelf());
  EXPECT_TRUE(StageChild(0, "Trigger/Next").activeSelf());
  // The second stage has not been set up yet, so its trigger is still closed.
  EXPECT_FALSE(StageChild(1, "Trigger").activeSelf());

  // Passing false means the player walked in, as opposed to the stage being loaded.
  gpm->StageSetup(false);
  EXPECT_EQ(Level().stageIndex, 2);
  EXPECT_FALSE(StageChild(0, "Objects").activeSelf());
  EXPECT_TRUE(StageChild(1, "Trigger/Last").activeSelf());
  EXPECT_FALSE(StageChild(1, "Trigger/Next").activeSelf());
  // The index already equals the number of stages, yet the level is not finished: opening the last
  // trigger and walking into it are two steps.
  EXPECT_FALSE(gpm->levelFinished);

  // Walking into the last trigger completes the level: a level that earned nothing gets the
  // whole bonus (second weapon price 400 / 4), paid into the balance.
  gpm->StageSetup(false);
  EXPECT_TRUE(gpm->levelFinished);
  EXPECT_EQ(gpm->Coins(CoinCounter::levelCompleted), 100);
  EXPECT_EQ(gpm->Coins(CoinCounter::total), 100);
  EXPECT_EQ(g.gameData->coinCount, 100);
  // Completing the level moves progress from 1 to 2.
  EXPECT_EQ(g.gameData->levelInd, 2);
  // By the rule in the difficulty test a start below level 20 stores 0, so this 1 was written on
  // completion.
  EXPECT_EQ(g.gameData->difficulty, 1);
  // Only the range 2 to 4 is fixed, so the test accepts any value within it.
  EXPECT_GE(hud->doubleCoinMultiplayer, 2);
  EXPECT_LE(hud->doubleCoinMultiplayer, 4);
  const auto& events = runtime->analytics.events;
  // Searched for by name, so other events and their order don't matter. Both names carry the level
  // played, 1, although levelInd is 2 by now.
  EXPECT_NE(std::find(events.begin(), events.end(), "LS_1"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "LC_1"), events.end());
}

// The factors are 5 for a boss and 1.2 for a fat one, and they multiply together: 100 * 5 * 1.2 =
// 600 for a fat boss.
TEST_F(LevelStartTest, BossAndFatZombiesMultiplyTheirHealth) {
  StageSpec stage;
  stage.staticZombies = {Zombie(false, false), Zombie(true, false), Zombie(false, true), Zombie(true, true),
                         Zombie(false, false, false)};
  WriteCharacterTemplates();
  WriteLevel({stage});
  // One set-up whose minimum and maximum are both 100 leaves no spread, so the expected values can
  // be exact.
  MakeGlobals(5, 1, 100.0f, 100.0f);
  StartLevel();
  const float expected[] = {100.0f, 500.0f, 120.0f, 600.0f, 100.0f};
  for (int i = 0; i < 5; ++i) {
    const StaticZombie& z = ZombieSetup(0, i).staticZombie;
    // Stops the test if the zombie was not created, because the lines below read through this
    // handle.
    ASSERT_TRUE(z.zombieController) << i;
    EXPECT_FLOAT_EQ(z.zombieController->_health, expected[i]) << i;
    EXPECT_FLOAT_EQ(z.zombieController->_healthStarted, expected[i]) << i;
    // Fat bosses come from their own template; every zombie lives under the stage's objects.
    EXPECT_EQ(z.zombieGO->name, z.fatBoss ? "ZombieFats" : "Zombie") << i;
    EXPECT_EQ(z.zombieGO->transform().parent(), &StageChild(0, "Objects").transform()) << i;
  }
  // Hidden ones are targets already but not counted as active.
  EXPECT_EQ(gpm->StageTargets().size(), 5u);
  // Only the fifth zombie was made with deactiveOnStart false.
  EXPECT_EQ(gpm->activeZombies, 1);
  EXPECT_FALSE(StageChild(0, "Trigger").activeSelf());
}

// The cap applies to the effects, not to the zombies: 25 zombies share 10 explosion effects, yet
// all 25 are created and listed as targets.
TEST_F(LevelStartTest, ExplosionPoolIsCappedAtTenAndAbsentWithoutZombies) {
  StageSpec many;
  many.spawnZombies = 25;
  WriteCharacterTemplates();
  WriteLevel({many, StageSpec{}});
  MakeGlobals(5);
  StartLevel();
  EXPECT_EQ(gpm->ZombieBlowFXs().size(), 10u);
  ASSERT_TRUE(gpm->ZombieBloodFX());
  // The blood effect hangs under the manager and not under a stage.
  EXPECT_EQ(gpm->ZombieBloodFX()->transform().parent(), &gpm->transform());
  EXPECT_EQ(Level().stages[0].spawnZombies.size(), 25u);
  EXPECT_EQ(gpm->spawnZombieCount, 25);
  EXPECT_EQ(gpm->StageTargets().size(), 25u);
  ASSERT_EQ(gpm->ZombieSpawnPoints().size(), 1u);
  // The z of the spawn point P0 that StageJson places at (0, 0, 20).
  EXPECT_FLOAT_EQ(gpm->ZombieSpawnPoints()[0].z, 20.0f);
}

TEST_F(LevelStartTest, NoZombieEffectsWithoutZombies) {
  // The effect templates are there to be loaded, so their absence below comes from the stage
  // having no zombies and not from missing files.
  WriteCharacterTemplates();
  WriteLevel({StageSpec{}});
  MakeGlobals(5);
  StartLevel();
  EXPECT_TRUE(gpm->ZombieBlowFXs().empty());
  EXPECT_FALSE(gpm->ZombieBloodFX());
}

// Stage 2 asks for the spot (10, 2.5, 30). Walking in takes over only the 2.5 as ground height and
// leaves the player at x 1, z 1; loading the same stage moves the player to x 10, z 30.
TEST_F(LevelStartTest, WalkingInWithDontUsePlayerPositionKeepsThePlayerButNotItsGroundHeight) {
  StageSpec first, second;
  second.playerPos = df::Vec3(10.0f, 2.5f, 30.0f);
  second.dontUsePlayerPosition = true;
  // The zombie keeps this stage in play, so the second StageSetup call below sets up the same
  // stage again.
  second.staticZombies = {Zombie(false, false)};
  WriteCharacterTemplates();
  WriteLevel({first, second});
  MakeGlobals(5);
  StartLevel();
  ASSERT_EQ(Level().stageIndex, 1);  // the empty first stage opened at once
  PlayerController& player = SleepingPlayer(df::Vec3(1.0f, 0.0f, 1.0f));

  gpm->StageSetup(false);
  EXPECT_FLOAT_EQ(player.groundYPos, 2.5f);
  EXPECT_FLOAT_EQ(player.transform().position().x, 1.0f);
  EXPECT_FLOAT_EQ(player.transform().position().z, 1.0f);

  // Loading the stage (a level start or a continue) always places the player.
  gpm->StageSetup(true);
  EXPECT_FLOAT_EQ(player.transform().position().x, 10.0f);
  EXPECT_FLOAT_EQ(player.transform().position().z, 30.0f);
}

// With three stages the valid stored values end at 2. The value 3 is the first one out of range
// and, like 7, starts the level at stage 0.
TEST_F(LevelStartTest, AContinuedLevelStartsAtItsStoredStageOrFallsBackToTheFirst) {
  StageSpec stage;
  stage.staticZombies = {Zombie(false, false)};
  WriteCharacterTemplates();
  WriteLevel({stage, stage, stage});
  struct Case {
    int stored, expected;
  } cases[] = {{1, 1}, {2, 2}, {3, 0}, {7, 0}};
  for (const Case& c : cases) {
    GlobalVars& g = MakeGlobals(5);
    // Stored before StartLevel, which reads it to choose the first stage.
    g.currentStage = c.stored;
    StartLevel();
    EXPECT_EQ(Level().stageIndex, c.expected) << "stored " << c.stored;
    // The stored stage is used up by the start, so it is back at 0 even when it was valid.
    EXPECT_EQ(g.currentStage, 0);
    for (int i = 0; i < 3; ++i) {
      // Only the stage played is shown; earlier ones never appear.
      EXPECT_EQ(StageChild(i, "Objects").activeSelf(), i == c.expected) << "stored " << c.stored << " stage " << i;
    }
    df::GameObject* level = &Level().gameObject();
    engine->world.DestroyImmediate(level);
    engine->world.DestroyImmediate(&gpm->gameObject());
    engine->world.DestroyImmediate(&g.gameObject());
  }
}

TEST_F(LevelStartTest, AtmosphereSetsSunAmbientFogAndSkyAndWeatherBringsItsEffect) {
  // The weather effect is loaded from a template with the weather's name, so this one must exist
  // before the level starts.
  WriteEmptyTemplate("Snow");
  WriteLevel({StageSpec{}}, "Winter", "Snow");
  GlobalVars& g = MakeGlobals(5);
  GameConfig& config = *g.gameConfig;
  // The three colours differ, so a value that ended up in the wrong setting would fail the checks.
  config.sunSnowColor = {0.9f, 0.9f, 1.0f, 1.0f};
  config.environmentSnowColor = {0.5f, 0.5f, 0.6f, 1.0f};
  config.fogSnowColor = {0.8f, 0.85f, 0.9f, 1.0f};
  // The light and the camera must be in the world before StartLevel, since the start is what finds
  // and colours them.
  df::GameObject* sunGo = engine->world.CreateGameObject("Sun");
  auto* light = sunGo->AddComponent<df::Light>();
  df::GameObject* camGo = engine->world.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<df::Camera>();
  StartLevel();

  EXPECT_EQ(gpm->sun.Get(), light);
  EXPECT_EQ(light->color, config.sunSnowColor);
  EXPECT_FLOAT_EQ(light->shadowStrength, 0.8f);
  df::RenderSettings* rs = df::RenderSettings::Current();
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->ambientLight, config.environmentSnowColor);
  EXPECT_EQ(rs->fogColor, config.fogSnowColor);
  // The sky takes the fog colour, so distant objects fade into the background without an edge.
  EXPECT_EQ(cam->backgroundColor, config.fogSnowColor);
  // Holds the snow effect here, despite its name.
  ASSERT_TRUE(gpm->rain);
  EXPECT_EQ(gpm->rain->name, "Snow");
}

TEST_F(LevelStartTest, WhatAnEventRevealsStartsHiddenAndItsZombiesCountEachRun) {
  StageSpec stage;
  stage.staticZombies = {Zombie(false, false)};
  WriteCharacterTemplates();
  // StageSpec has no field for events, so the finished text is parsed again and extended by hand.
  Json level = Json::parse(LevelJson({stage}));
  // A reference into `level`, so the additions below end up in the text written out. Child 0 is
  // Stage1 because LevelJson adds the ground after the stages.
  Json& children = level["children"][0]["children"];
  children.push_back({{"name", "Reveal"}});  // left visible by the designer
  children.push_back({{"name", "Event"},
                      {"components", Json::array({{{"component", "EventingScript"},
                                                   {"eventing",
                                                    {{"activateObjects", Json::array({"Stage1/Reveal"})},
                                                     {"activateZombies", Json::array({"Stage1/Objects/Zombie0"})}}}}})}});
  Write("templates/Levels/Level1.json", level.dump(1));
  MakeGlobals(5);
  StartLevel();
  df::GameObject& reveal = StageChild(0, "Reveal");
  // The template never hid this object. The set-up did, because an event lists it under
  // activateObjects.
  EXPECT_FALSE(reveal.activeSelf());
  EXPECT_EQ(gpm->activeZombies, 0);

  EventingScript* event = StageChild(0, "Event").GetComponent<EventingScript>();
  ASSERT_NE(event, nullptr);
  // The template doesn't set this link, so it was filled in when the level was set up.
  EXPECT_EQ(event->gamePlayManager.Get(), gpm);
  event->ExecuteEvents();
  EXPECT_TRUE(reveal.activeSelf());
  EXPECT_TRUE(ZombieSetup(0, 0).staticZombie.zombieGO->activeSelf());
  event->ExecuteEvents();  // nothing guards a second run
  // The same single zombie is counted once per run, so two runs give 2.
  EXPECT_EQ(gpm->activeZombies, 2);
}

// Day numbers start at 1. In a year of 365 days, day 32 is 1 February, since January has 31. Its
// weekday moves on by 31 mod 7 = 3, from Friday to Monday, and day 365 is 364 days, or 52 full
// weeks, after day 1 and so a Friday again.
TEST(LevelNameTest, DayOfTheYearReadsAsItsDate) {
  EXPECT_EQ(GameUIManager::DateText(2038, 2038, 1), "Jan Friday 01");
  EXPECT_EQ(GameUIManager::DateText(2038, 2038, 32), "Feb Monday 01");
  EXPECT_EQ(GameUIManager::DateText(2038, 2038, 365), "Dec Friday 31");
}

}  // namespace
}  // namespace leveltest
