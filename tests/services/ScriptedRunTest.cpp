// The shipped game end to end with the desktop files: a run from the splash through the menu,
// the weapons scene and level 1 to its completion leaves the events in order in the files;
// files that cannot be written leave the game and its save alone, with one line in the log.
#include <gtest/gtest.h>

#include "../game/GameHarness.h"
#include "ServiceFiles.h"
#include "game/core/GlobalVars.h"
#include "game/hud/GameUIManager.h"

namespace {

namespace fs = std::filesystem;

// Splash -> Menu (forwarding at progress 1) -> Weapons, the first card tapped -> Level.
void IntoLevelOne(dftest::GameHarness& h) {
  ASSERT_TRUE(h.RunUntilScene("Weapons"));
  h.TapWeaponCard(0);
  ASSERT_TRUE(h.RunUntilScene("Level"));
  h.Frames(2);
}

struct ServicesRun : dftest::GameHarness {
  explicit ServicesRun(const std::string& name) : GameHarness("services-" + name) {
    runtime->log = [this](df::LogLevel, std::string_view line) { logLines.emplace_back(line); };
    fs::create_directories(saveDir);
  }
  void Start() {
    runtime->UseFileServices(saveDir);
    engine->scenes.LoadScene("Splash");
    Frames(1);
    // The dependency check answers on its own thread; wait for it so the order is fixed.
    runtime->fileServices->analytics.Flush();
  }
  // Menu (forwarding at progress 1) -> Weapons -> Level, then the level's last trigger.
  void PlayLevelOneToItsEnd() {
    ASSERT_TRUE(RunUntilScene("Menu"));
    IntoLevelOne(*this);
    GameUIManager* hud = engine->world.FindObjectOfType<GameUIManager>(true);
    ASSERT_NE(hud, nullptr);
    hud->LevelCompleted();
    Frames(2);
  }
  void Quit() {
    engine->Shutdown();
    runtime.reset();  // the files get what is still queued
  }
  std::vector<std::string> logLines;
};

TEST(ScriptedRun, MenuWeaponsLevelCompleteLandsInTheFilesInOrder) {
  ServicesRun run("complete");
  run.Start();
  run.PlayLevelOneToItsEnd();
  const std::string userId = run.engine->prefs.GetString("UNIQUE_USER_ID");
  run.Quit();

  const auto analytics = dftest::ReadJsonLines(run.saveDir / "analytics.jsonl");
  EXPECT_EQ(dftest::Names(analytics),
            (std::vector<std::string>{"set_user_property", "app_open", "wp_0", "LS_1", "LC_1", "l_Cmpltd_1", "l_Plyd_1",
                                      "gmOverC_0", "fopl_1"}));
  ASSERT_FALSE(analytics.empty());
  EXPECT_EQ(analytics[0]["parameters"], (nlohmann::ordered_json{{"sign_up_method", "Google"}}));
  for (size_t i = 1; i < analytics.size(); ++i) {
    EXPECT_EQ(analytics[i]["parameters"], nlohmann::ordered_json::object()) << i;
    EXPECT_EQ(analytics[i]["user"], userId) << i;
    EXPECT_EQ(analytics[i]["session"], analytics[0]["session"]) << i;
    EXPECT_LE(analytics[i - 1]["time"].get<std::string>(), analytics[i]["time"].get<std::string>()) << i;
  }
  EXPECT_EQ(dftest::Names(dftest::ReadJsonLines(run.saveDir / "attribution.jsonl")),
            (std::vector<std::string>{"session_start", "lvlcmp", "lvlend", "lv01za"}));
  EXPECT_EQ(dftest::Names(dftest::ReadJsonLines(run.saveDir / "social.jsonl")),
            (std::vector<std::string>{"activate_app"}));
  EXPECT_TRUE(run.logLines.empty());
}

TEST(ScriptedRun, LevelEndTokensFollowTheLevelAndTheListLength) {
  struct Case {
    int level;
    bool completed;
    std::vector<std::string> tokens;
    const char* event;
  };
  const Case cases[] = {
      {7, true, {"lvlcmp", "lvlend", "lv07zg"}, "LC_7"},
      {20, false, {"gameov", "lvlend", "lv20zt"}, "GO_20"},
      {25, true, {"lvlcmp", "lvlend"}, "LC_25"},
  };
  for (const Case& c : cases) {
    dftest::GameHarness h("tokens" + std::to_string(c.level));
    h.engine->scenes.LoadScene("Splash");
    IntoLevelOne(h);
    GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
    GameUIManager* hud = h.engine->world.FindObjectOfType<GameUIManager>(true);
    ASSERT_TRUE(g && hud);
    g->currentLevelInd = c.level;
    df::MemoryServices& s = h.runtime->analytics;
    s.attributions.clear();
    if (c.completed) {
      hud->LevelCompleted();
    } else {
      hud->GameOver(0);
    }
    EXPECT_EQ(s.attributions, c.tokens) << c.level;
    EXPECT_EQ(s.events.back(), c.event) << c.level;
  }
}

TEST(ScriptedRun, TheDayCompletePanelOffersRateUsOnEveryThirdLevelPastDayFive) {
  for (int completedBefore : {1, 2}) {
    dftest::GameHarness h("offer" + std::to_string(completedBefore));
    h.engine->scenes.LoadScene("Splash");
    IntoLevelOne(h);
    GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
    GameUIManager* hud = h.engine->world.FindObjectOfType<GameUIManager>(true);
    ASSERT_TRUE(g && hud);
    g->currentLevelInd = 7;
    g->gameData->levelInd = 7;
    g->levelCompleded = completedBefore;  // this completion makes it 2 or 3
    hud->LevelCompleted();
    h.Frames(40);  // the panel's fade-in ends in its "Offer" event
    const auto& opened = h.runtime->app.openedUrls();
    const auto& events = h.runtime->analytics.events;
    const bool offered = std::find(events.begin(), events.end(), "RateUs") != events.end();
    EXPECT_EQ(offered, completedBefore == 2) << completedBefore;
    EXPECT_EQ(opened.size(), completedBefore == 2 ? 1u : 0u) << completedBefore;
  }
}

TEST(ScriptedRun, UnwritableFilesLeaveTheGameRunningTheSaveIntactAndOneLine) {
  ServicesRun run("unwritable");
  fs::create_symlink("/dev/full", run.saveDir / "analytics.jsonl");  // a disk with no room left
  fs::create_directories(run.saveDir / "attribution.jsonl");           // a file that cannot be opened
  run.Start();
  run.PlayLevelOneToItsEnd();
  EXPECT_EQ(run.engine->world.activeScene().name, "Level");
  run.engine->Pause(true);  // saves the record
  GlobalVars* g = run.engine->world.FindObjectOfType<GlobalVars>(true);
  ASSERT_NE(g, nullptr);
  const int coins = g->gameData->coinCount;
  run.Quit();
  ASSERT_EQ(run.logLines.size(), 1u);
  EXPECT_NE(run.logLines[0].find("could not be written"), std::string::npos) << run.logLines[0];
  EXPECT_NE(run.logLines[0].find("the game goes on"), std::string::npos) << run.logLines[0];

  // The save record made it to disk whole.
  df::Preferences prefs;
  prefs.Open(run.saveDir);
  EXPECT_TRUE(prefs.movedAside().empty());
  const auto record = nlohmann::json::parse(prefs.GetString("All"));
  EXPECT_EQ(record["coinCount"], coins);
  EXPECT_EQ(record["levelInd"], 2);
}

}  // namespace
