/*
 * Plays the real scenes through GameHarness, from Splash to Menu, Weapons and Level, and checks
 * what is carried along: the GlobalVars object, the save record, the quality setting and the
 * analytics events. Startup in Splash reads the stored record or fills in first-run values, so a
 * test must place stored text or platform settings before loading that scene and change the live
 * record after it. The record's levelInd then decides whether the menu stays or forwards to
 * Weapons. FrameTimeCheck is also tested alone, without a harness.
 */
#include "GameHarness.h"
#include "engine/core/ComponentType.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/VibrationController.h"
#include "game/core/FrameTimeCheck.h"
#include "game/core/GlobalVars.h"
#include "game/core/QualitySettings.h"
#include "game/core/StartOperations.h"

namespace {

// Searches the world anew on each call, which lets a test compare the result with an earlier
// pointer after a scene change. The result can be null.
GlobalVars* FindGlobals(dftest::GameHarness& h) { return h.engine->world.FindObjectOfType<GlobalVars>(true); }

TEST(SceneFlow, SplashToMenuToWeaponsToLevelAndSaveAtQuit) {
  dftest::GameHarness h("flow");
  h.engine->scenes.LoadScene("Splash");
  // Progress level 1: the menu forwards at once to the weapons scene, then on to the level.
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  GlobalVars* g = FindGlobals(h);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(h.RunUntilScene("Weapons", 30));
  EXPECT_EQ(g->currentLevelInd, 1);
  // Choosing the card is what leads on to the level; it is also the source of the "wp_0" event
  // expected below.
  h.TapWeaponCard(0);
  ASSERT_TRUE(h.RunUntilScene("Level"));
  EXPECT_EQ(FindGlobals(h), g);  // the persistent object survived every change
  h.Frames(2);  // the level session starts

  g->gameData->coinCount = 4321;
  h.engine->Pause(false);  // resuming saves nothing
  // Also shows that nothing on the way from Splash to the level has saved the record yet, so the
  // key found after Pause(true) comes from that pause.
  EXPECT_FALSE(h.engine->prefs.HasKey("All"));
  h.engine->Pause(true);
  EXPECT_TRUE(h.engine->prefs.HasKey("All"));
  // The quit counters are sent during shutdown, so the event list is complete only after this
  // call.
  h.engine->Shutdown();
  auto& events = h.runtime->analytics.events;
  // The whole run: analytics ready, the weapons scene's card, the level's start, then the quit
  // counters of a run that finished no level.
  EXPECT_EQ(events, (std::vector<std::string>{"app_open", "wp_0", "LS_1", "l_Cmpltd_0", "l_Plyd_0", "gmOverC_0",
                                              "fopl_0"}));
  EXPECT_EQ(h.runtime->analytics.attributions, std::vector<std::string>{});
  EXPECT_EQ(h.runtime->analytics.activations, 1);
}

// The first run changes the record in memory and leaves the saving to Shutdown. The second must
// find those values and must not send the first-quit event again.
TEST(SceneFlow, SecondRunLoadsTheRecordAndSendsFirstQuitOnlyOnce) {
  {
    // The inner scope destroys this harness before the next one opens the same save folder; a
    // folder still in use would be treated as held by another running copy.
    dftest::GameHarness h("rerun");
    h.engine->scenes.LoadScene("Splash");
    ASSERT_TRUE(h.RunUntilScene("Menu"));
    FindGlobals(h)->gameData->coinCount = 77;
    FindGlobals(h)->gameData->levelInd = 5;
    h.engine->Shutdown();
  }
  // The last argument keeps the folder left by the first run instead of starting with an empty
  // one.
  dftest::GameHarness h("rerun", {1280, 720}, true);
  h.engine->scenes.LoadScene("Splash");
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  // Gives the menu ample time to forward, so that finding it still active means it chose to stay.
  h.Frames(60);
  EXPECT_EQ(h.engine->world.activeScene().name, "Menu");  // progress 5: the menu stays
  GlobalVars* g = FindGlobals(h);
  EXPECT_EQ(g->gameData->coinCount, 77);
  h.engine->Shutdown();
  // The prefix is compared without the number after it, so a first-quit event for any level would
  // fail.
  for (const auto& e : h.runtime->analytics.events) EXPECT_EQ(e.rfind("fopl_", 0), std::string::npos) << e;
}

TEST(SceneFlow, MenuForwardsAtProgressTwoButNotThree) {
  for (int progress : {2, 3}) {
    dftest::GameHarness h("forward" + std::to_string(progress));
    h.engine->scenes.LoadScene("Splash");
    // Startup has to run first: the first-run defaults set levelInd to 1 and would overwrite a
    // progress value written earlier.
    h.Frames(2);
    // The asset is the live record that the menu reads, so changing it here steers the scene that
    // follows.
    GameDatas& data = *h.engine->resources.LoadAsset<GameDatas>("Config/GameDatas");
    data.levelInd = progress;
    ASSERT_TRUE(h.RunUntilScene("Menu"));
    h.Frames(30);
    GlobalVars* g = FindGlobals(h);
    if (progress == 2) {
      EXPECT_EQ(h.engine->world.activeScene().name, "Weapons");
      EXPECT_EQ(g->currentLevelInd, 2);
    } else {
      EXPECT_EQ(h.engine->world.activeScene().name, "Menu");
      // The menu plays its music on entry.
      GiveMeTheMusic* music = h.engine->world.FindObjectOfType<GiveMeTheMusic>();
      ASSERT_NE(music, nullptr);
      ASSERT_TRUE(music->audioSource);
      EXPECT_TRUE(music->audioSource->isPlaying());
      EXPECT_TRUE(music->audioSource->clip);
      EXPECT_TRUE(g->menuUI->activeSelf());
      EXPECT_FALSE(g->gameUI->activeSelf());
      EXPECT_NE(h.engine->world.Find("MenuEnv"), nullptr);
    }
  }
}

TEST(SceneFlow, FirstRunQualityFollowsTheScreenAndChangeQualityIgnoresTheSelectedIndex) {
  // 1024 is the widest screen that still gets quality 1, which leaves both a lower and a higher
  // setting to compare with.
  dftest::GameHarness h("quality", {1024, 600});
  h.engine->scenes.LoadScene("Splash");
  h.Frames(1);
  GameDatas& data = *h.engine->resources.LoadAsset<GameDatas>("Config/GameDatas");
  EXPECT_EQ(data.qualityInd, 1);
  EXPECT_EQ(data.coinCount, 600);  // 6 x (10 + 20 + 30 + 40) in the shipped configuration
  // Progress 3 keeps the menu from forwarding, so its quality buttons remain available.
  data.levelInd = 3;
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  h.Frames(2);
  GlobalVars* g = FindGlobals(h);
  ASSERT_TRUE(g->qualitySettings);
  QualitySettings& q = *g->qualitySettings;
  ASSERT_EQ(q.qualityTexts.size(), 3u);
  // Colour 1 marks the selected quality and colour 0 the others.
  EXPECT_EQ(q.qualityTexts[1]->color, q.qualityTextColors[1]);
  EXPECT_EQ(q.qualityTexts[0]->color, q.qualityTextColors[0]);
  EXPECT_EQ(h.runtime->render.settings().textureMipLimit(), 1);

  df::Haptics* haptics = &df::Haptics::Get();
  // The counter belongs to a shared object and may already have counted earlier pulses, so the
  // checks compare against this starting value.
  const int pulses = haptics->requestCount();
  q.ChangeQuality(1);  // already selected: no sound, no haptic, nothing changes
  EXPECT_EQ(haptics->requestCount(), pulses);
  EXPECT_EQ(data.qualityInd, 1);
  q.ChangeQuality(2);
  EXPECT_EQ(haptics->requestCount(), pulses + 1);
  EXPECT_EQ(data.qualityInd, 2);
  EXPECT_EQ(q.qualityTexts[2]->color, q.qualityTextColors[1]);
  // The new quality reaches the renderer at once: the texture limit goes from 1 at quality 1 to 0
  // at quality 2.
  EXPECT_EQ(h.runtime->render.settings().textureMipLimit(), 0);
}

TEST(SceneFlow, FrameTimeCheckJudgesTheMedianAfterTheWarmUp) {
  struct Case {
    const char* what;
    double warmUpMs, usualMs, spikeMs;
    int spikes;
    FrameTimeCheck::Verdict verdict;
  };
  using V = FrameTimeCheck::Verdict;
  // The limit lies between 18 and 22 ms. Twenty frames of 80 ms would raise an average but leave
  // the median at 14, and negative times count as zero, which also leaves it at 14.
  const Case cases[] = {
      {"steady 60 fps after a slow load", 500.0, 15.0, 0.0, 0, V::Holds},
      {"just inside the budget", 0.0, 18.0, 0.0, 0, V::Holds},
      {"steady 45 fps", 0.0, 22.0, 0.0, 0, V::TooSlow},
      {"a few hitches do not count", 0.0, 14.0, 80.0, 20, V::Holds},
      {"clock steps count as no time", 0.0, 14.0, -5.0, 30, V::Holds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameTimeCheck check;
    // Warm-up frames are dropped, so even 500 ms each must neither bring a verdict nor weigh on
    // the later one.
    for (int i = 0; i < FrameTimeCheck::kWarmUpFrames; ++i) ASSERT_EQ(check.AddFrame(c.warmUpMs / 1000.0), V::Measuring);
    V verdict = V::Measuring;
    for (int i = 0; i < FrameTimeCheck::kMeasuredFrames; ++i) {
      // Checked before each frame is added, so a verdict may come from the last measured frame and
      // no earlier.
      ASSERT_EQ(verdict, V::Measuring) << "verdict before the run was full, at frame " << i;
      verdict = check.AddFrame((i < c.spikes ? c.spikeMs : c.usualMs) / 1000.0);
    }
    EXPECT_EQ(verdict, c.verdict);
  }
}

// On a software rasteriser's first run the first level is timed and the quality steps down
// one pipeline per slow run of frames until one holds 60 fps or the lowest is reached.
TEST(SceneFlow, SoftwareRasteriserFirstRunStepsQualityDownByMeasuredFrameTimes) {
  // With 24 ms the quality drops from 1 to 0, and the following run at 14 ms confirms it. With 40
  // and then 30 ms the second run is slow too, but there is nothing below 0, so the timing ends
  // there.
  struct Case {
    const char* what;
    bool software;
    bool savedBefore;
    std::vector<double> runMs;  // median frame time of each timed run, in order
    int quality;                // at the end
    std::string pipeline;
  };
  const Case cases[] = {
      {"medium holds", true, false, {15.0}, 1, "Game medium"},
      {"medium too slow, low holds", true, false, {24.0, 14.0}, 0, "Game low"},
      {"too slow even at low", true, false, {40.0, 30.0}, 0, "Game low"},
      {"a GPU is not timed", false, false, {40.0}, 2, "Game high"},
      {"a saved choice is kept", true, true, {40.0}, 1, "Game medium"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's position in the table gives each one its own save folder. This needs c to be a
    // reference into cases, since a copy would have an unrelated address.
    dftest::GameHarness h(std::string("frametimes") + std::to_string(&c - cases));
    // Set before Splash loads, because startup uses it to choose the first-run quality, which is
    // at most 1 on a software rasteriser.
    h.engine->GetService<df::Application>()->softwareRasteriser = c.software;
    // A stored record means this is no first run, so its quality stays even with slow frames. Its
    // levelInd of 1 still makes the menu forward to Weapons.
    if (c.savedBefore) h.engine->prefs.SetString("All", R"({"levelInd": 1, "qualityInd": 1})");
    h.engine->scenes.LoadScene("Splash");
    ASSERT_TRUE(h.RunUntilScene("Weapons"));
    h.TapWeaponCard(0);
    ASSERT_TRUE(h.RunUntilScene("Level"));
    h.Frames(2);  // the level session starts and applies the quality
    GlobalVars* g = FindGlobals(h);
    ASSERT_TRUE(g && g->qualitySettings);
    QualitySettings& q = *g->qualitySettings;
    // Simulated frame times: the clock's own frames above stay inside the warm-up.
    for (double ms : c.runMs) {
      // Each run includes its own warm-up, because timing starts afresh after the quality has
      // stepped down.
      for (int i = 0; i < FrameTimeCheck::kWarmUpFrames + FrameTimeCheck::kMeasuredFrames; ++i)
        q.OnFrameTime(ms / 1000.0);
    }
    // Holds for the cases that finish their timing as well as for those where the frame times are
    // ignored.
    EXPECT_FALSE(q.watchingFrameTimes());
    EXPECT_EQ(g->gameData->qualityInd, c.quality);
    EXPECT_EQ(h.runtime->render.settings().pipeline().name, c.pipeline);
  }
}

// An empty list in the text is a valid value and replaces whatever the record held, so startup has
// to fill it up again after reading. The levelInd of 4 shows that the rest of the stored record is
// kept and the first-run defaults are not applied.
TEST(SceneFlow, StoredEmptyUnlockedWeaponsGetThreeEntries) {
  dftest::GameHarness h("unlocked");
  h.engine->prefs.SetString("All", R"({"levelInd": 4, "unlockedWeapons": []})");
  h.engine->scenes.LoadScene("Splash");
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  GlobalVars* g = FindGlobals(h);
  EXPECT_EQ(g->gameData->levelInd, 4);
  EXPECT_EQ(g->gameData->unlockedWeapons, (std::vector<bool>(3, false)));
}

}  // namespace
