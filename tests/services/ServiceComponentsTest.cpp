// The service wrappers over the memory twin: the analytics start-up and its answer from
// another thread, the attribution start-up, the social start-up and hide handler, and when
// the rate-us moment comes.
#include <gtest/gtest.h>

#include "../game/GameHarness.h"
#include "ServiceFiles.h"
#include "game/core/GlobalVars.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/AttributionTracker.h"
#include "game/services/RateUs.h"
#include "game/services/RateUsOffer.h"
#include "game/services/SocialSdkStarter.h"

namespace {

// Puts a component on a new object of its own. Its start-up has run by the time this returns: the
// callers check its effects without running a frame, so service answers must be set up beforehand.
template <class T> T& Add(dftest::GameHarness& h, const char* name) {
  return *h.engine->world.CreateGameObject(name)->AddComponent<T>();
}

TEST(AnalyticsLogger, TheAnswerComesOnTheMainLoopAndOnlyAvailableSetsTheServiceUp) {
  for (int answer : {0, 1}) {
    dftest::GameHarness h("logger" + std::to_string(answer));
    df::MemoryServices& s = h.runtime->analytics;
    // Has to come before the logger is added, because adding it already makes the dependency
    // check.
    s.dependencyAnswer = answer;
    AnalyticsLogger& logger = Add<AnalyticsLogger>(h, "Analytics");
    EXPECT_EQ(s.dependencyChecks, 1);
    // Answered at once, but handed to the main loop: nothing changes before the next frame.
    EXPECT_EQ(logger.dependencyStatus, AnalyticsLogger::kUnanswered);
    EXPECT_TRUE(s.events.empty());
    // One frame is enough for the main loop to hand over the waiting answer, whichever value it
    // holds.
    h.Frames(1);
    EXPECT_EQ(logger.dependencyStatus, answer);
    // 0 is the answer that means available. It alone leads to the user property, the user id, the
    // session limits and the app_open event; with 1 the status is stored and the rest stays
    // untouched.
    if (answer == 0) {
      EXPECT_EQ(s.events, (std::vector<std::string>{"app_open"}));
      EXPECT_EQ(s.userProperties, (std::vector<std::pair<std::string, std::string>>{{"sign_up_method", "Google"}}));
      EXPECT_EQ(s.userId, h.engine->prefs.GetString("UNIQUE_USER_ID"));
      EXPECT_EQ(s.userId.size(), 32u);
      EXPECT_EQ(s.minimumSessionDuration, std::chrono::seconds(10));
      EXPECT_EQ(s.sessionTimeout, std::chrono::hours(5));
    } else {
      EXPECT_TRUE(s.events.empty());
      EXPECT_TRUE(s.userId.empty());
    }
    // Unavailable or not, later events are still handed over.
    AnalyticsLogger::Report("ShareBtn");
    EXPECT_EQ(s.events.back(), "ShareBtn");
  }
}

TEST(AnalyticsLogger, AnAnswerFromTheCheckThreadWaitsForTheMainLoopAndSkipsAGoneLogger) {
  const auto dir = dftest::ScratchDir("thread");
  dftest::GameHarness h("thread");
  // Comes before the logger is added, so that its check goes to the file services, which answer on
  // another thread, and not to the memory twin.
  h.runtime->UseFileServices(dir);
  AnalyticsLogger& logger = Add<AnalyticsLogger>(h, "Analytics");
  h.runtime->fileServices->analytics.Flush();  // the check has answered on its thread
  EXPECT_EQ(logger.dependencyStatus, AnalyticsLogger::kUnanswered);
  h.Frames(1);
  EXPECT_EQ(logger.dependencyStatus, 0);

  // A logger destroyed before its answer arrives is left alone.
  AnalyticsLogger& doomed = Add<AnalyticsLogger>(h, "Doomed");
  // The order matters: flushing first puts the answer in the main loop's queue while the logger
  // still exists, and the frame after the destroy then delivers it to a logger that is gone.
  h.runtime->fileServices->analytics.Flush();
  h.engine->world.DestroyImmediate(&doomed.gameObject());
  h.Frames(1);
  h.runtime->fileServices->Flush();
  // One pair of lines, from the first logger. Had the doomed one acted on its answer, a second
  // pair would follow.
  EXPECT_EQ(dftest::Names(dftest::ReadJsonLines(dir / "analytics.jsonl")),
            (std::vector<std::string>{"set_user_property", "app_open"}));
}

TEST(AttributionTracker, StartsWithTheConfiguredAppTokenAndPassesPauseAndResumeOn) {
  dftest::GameHarness h("tracker");
  auto config = h.engine->resources.LoadAsset<GameConfig>("Config/GameConfig");
  df::GameObject* go = h.engine->world.CreateGameObject("Tracker");
  // The object stays inactive while the fields are filled in, since start-up reads them.
  // Activating it below is what starts the attribution service; on an active object the tracker
  // would start without its config.
  go->SetActive(false);
  AttributionTracker& tracker = *go->AddComponent<AttributionTracker>();
  tracker.gameConfig.ptr = config;
  tracker.logLevel = AttributionTracker::kSuppressLogLevel;
  tracker.environment = 0;
  tracker.sendInBackground = true;
  go->SetActive(true);
  const df::MemoryServices& s = h.runtime->analytics;
  ASSERT_TRUE(s.attributionStarted);
  EXPECT_EQ(s.attributionConfig.appToken, "df2038");
  // Choosing kSuppressLogLevel shows up in two places: the allow flag is set and the level is
  // passed on as 7.
  EXPECT_TRUE(s.attributionConfig.allowSuppressLogLevel);
  EXPECT_EQ(s.attributionConfig.logLevel, 7);
  EXPECT_EQ(s.attributionConfig.environment, 0);
  EXPECT_TRUE(s.attributionConfig.sendInBackground);
  EXPECT_TRUE(s.attributionConfig.launchDeferredDeeplink);
  h.engine->Pause(true);
  h.engine->Pause(false);
  EXPECT_EQ(s.attributionPauses, 1);
  EXPECT_EQ(s.attributionResumes, 1);
  // An empty token is dropped on both paths, the direct call and the static one that uses the
  // tracker's unset checkinClaimedToken.
  tracker.SendEvent("");
  AttributionTracker::ReportCheckinClaimed();  // no token configured here: nothing is sent
  EXPECT_TRUE(s.attributions.empty());
}

TEST(AttributionTracker, EveryShippedTokenHasTheAccountsForm) {
  dftest::GameHarness h("shippedtokens");
  h.engine->scenes.LoadScene("Splash");
  h.Frames(1);
  AttributionTracker* tracker = h.engine->world.FindObjectOfType<AttributionTracker>(true);
  ASSERT_NE(tracker, nullptr);
  ASSERT_TRUE(tracker->gameConfig);
  const GameConfig& config = *tracker->gameConfig;
  // Tokens come from two places, the tracker component in the splash scene and the config asset it
  // points to, so both have to be gathered for the check.
  std::vector<std::string> tokens = {tracker->levelCompletedToken, tracker->gameOverToken,
                                     tracker->characterUnlockedToken, tracker->checkinClaimedToken,
                                     config.attributionAppToken, config.level_end};
  tokens.insert(tokens.end(), config.levelEndEventTokenList.begin(), config.levelEndEventTokenList.end());
  EXPECT_EQ(config.levelEndEventTokenList.size(), 20u);
  for (const std::string& t : tokens) EXPECT_TRUE(IsAttributionToken(t)) << '"' << t << '"';
  // One bad sample for each way to fail: empty, five characters, seven characters, upper case, and
  // a dash within the right length of six.
  for (const char* bad : {"", "abc12", "abc1234", "ABC123", "abc-12"}) EXPECT_FALSE(IsAttributionToken(bad)) << bad;
  EXPECT_TRUE(h.runtime->analytics.attributionStarted);
}

TEST(SocialSdkStarter, ReportsAnActivationEitherWayAndTheServicesInterfaceStopsTheGame) {
  dftest::GameHarness h("social");
  df::MemoryServices& s = h.runtime->analytics;
  Add<SocialSdkStarter>(h, "Social");
  EXPECT_TRUE(s.socialInitialized);
  EXPECT_EQ(s.activations, 1);
  ASSERT_TRUE(s.hideHandler);
  // The argument tells whether the game is visible: false freezes time at scale 0, true brings it
  // back to 1.
  s.hideHandler(false);
  EXPECT_EQ(h.engine->time.timeScale, 0.0f);
  s.hideHandler(true);
  EXPECT_EQ(h.engine->time.timeScale, 1.0f);
  // Whether the SDK is initialised is remembered outside the component, so a second starter finds
  // it done and adds one activation, from 1 to 2.
  Add<SocialSdkStarter>(h, "AgainAfterASceneChange");  // already initialised: just an activation
  EXPECT_EQ(s.activations, 2);
}

TEST(RateUsOffer, ComesPastDayFiveOnEveryThirdCompletedLevel) {
  struct Case {
    int levelInd, levelCompleded;
    bool offered;
  };
  // An offer needs levelInd above 5 and levelCompleded divisible by 3, with 0 counting as
  // divisible: {6, 3} passes, {6, 4} leaves a remainder of 1, and {5, 3} fails on the level alone.
  const Case cases[] = {{6, 0, true},  {6, 3, true},  {6, 6, true},  {6, 1, false}, {6, 2, false},
                        {6, 4, false}, {6, 5, false}, {5, 0, false}, {5, 3, false}, {1, 6, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(RateUsOffer::ShouldOffer(c.levelInd, c.levelCompleded), c.offered) << c.levelInd << " " << c.levelCompleded;
  }

  // In the shipped game: the services from the splash, GlobalVars from the menu.
  dftest::GameHarness h("rateus");
  h.engine->scenes.LoadScene("Splash");
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
  RateUsOffer* offer = h.engine->world.FindObjectOfType<RateUsOffer>(true);
  ASSERT_TRUE(g && offer);
  // The offer and GlobalVars come from different scenes, so this checks that the reference is
  // found across them before the values set on g are relied on.
  ASSERT_EQ(offer->globalVars.Get(), g);
  const df::MemoryServices& s = h.runtime->analytics;
  g->gameData->levelInd = 6;
  // 4 is not a multiple of 3, so the first call must open nothing; changing it to 3 lets the
  // second call through.
  g->levelCompleded = 4;
  offer->Offer();
  EXPECT_TRUE(h.runtime->app.openedUrls().empty());
  g->levelCompleded = 3;
  offer->Offer();
  // An accepted offer does three things: it reports RateUs to attribution and to analytics, and
  // opens the store page once.
  EXPECT_EQ(s.attributions.back(), "RateUs");
  EXPECT_EQ(s.events.back(), "RateUs");
  EXPECT_EQ(h.runtime->app.openedUrls(), (std::vector<std::string>{"https://dayfall.example/android"}));
}

}  // namespace
