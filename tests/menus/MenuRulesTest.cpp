// The menu's rules over the shipped configuration: what each progress day reveals, boost
// prices and free boosts per character, full bars, the calendar's arithmetic, and save
// records the menu has to mend before it can show them.
#include "MenuHarness.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiAnimator.h"
#include "game/menus/ChapterCalendar.h"
#include "game/menus/SkinChange.h"

namespace {

using dftest::MenuHarness;

// Each case opens a fresh menu from a save at one progress day. Both lists are partial, so an
// object in neither is not checked. Shown goes through At, which fails the test on an unknown
// path, so a misspelt entry cannot pass as hidden.
TEST(MenuRules, EachProgressDayRevealsItsPartOfTheMenu) {
  struct Case {
    int day;
    bool request;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {3, false, {"BoostersInfo", "Boosts/SpeedBoost", "Boosts/AccuracyBoost", "Play"},
       {"Boosts/ArmourInventory", "InventoryInfo", "Settings", "Share", "SkinArrows", "Calendar"}},
      {4, false, {"InventoryInfo", "Boosts/ArmourInventory", "Boosts/StaminaBoost", "Play"},
       {"BoostersInfo", "Settings", "Boosts/GrenadeInventory", "Calendar"}},
      {5, false, {"Settings", "Share", "SkinArrows", "Calendar", "Checkin", "Rate", "Play", "Boosts/ArmourInventory"},
       {"BoostersInfo", "InventoryInfo", "Boosts/GrenadeInventory", "UpgradeRequest"}},
      {9, false, {"Boosts/GrenadeInventory"}, {}},
      {6, true, {"UpgradeRequest", "UpgradeSkip", "Boosts/SpeedBoost"},
       {"Play", "UpgradeContinue", "Settings", "Calendar", "UnlockCharacter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day) + (c.request ? " with the upgrade request" : ""));
    // The day is part of the save's name, so two cases with the same day would share one name.
    MenuHarness h("reveal" + std::to_string(c.day), "{\"levelInd\":" + std::to_string(c.day) +
                                                        ",\"checkinDay\":0,\"coinCount\":100}");
    if (c.request) {
      // The level flow asks for it, then comes back to the menu.
      h.g->upgradeRequest = true;
      // The menu is already open when the flag is set, so it is switched off and on to open it
      // again with the request waiting. The frames let it react before the flag is read back.
      h.g->menuUI->SetActive(false);
      h.g->menuUI->SetActive(true);
      h.Frames(2);
      EXPECT_FALSE(h.g->upgradeRequest);  // shown once
    }
    for (const auto& p : c.shown) EXPECT_TRUE(h.Shown(p)) << p;
    for (const auto& p : c.hidden) EXPECT_FALSE(h.Shown(p)) << p;
    if (c.request) {
      // The 100 coins in the save cover this step; a paid speed step costs 10, as the 1000 to 950
      // over five steps further down shows.
      h.Tap("Boosts/SpeedBoost/Button");  // buying a step offers Continue instead of Skip
      EXPECT_FALSE(h.Shown("UpgradeSkip"));
      EXPECT_TRUE(h.Shown("UpgradeContinue"));
      h.Tap("UpgradeContinue");
      EXPECT_TRUE(h.RunUntilScene("Weapons", 120));
    }
  }
}

TEST(MenuRules, PricesAndFreeBoostsFollowTheCharacter) {
  // Every character bought, so each can be shown with its own free boosts.
  MenuHarness h("free", "{\"levelInd\":5,\"coinCount\":1000,\"characterUnlocks\":[{\"unlocked\":true},"
                        "{\"unlocked\":true},{\"unlocked\":true},{\"unlocked\":true},{\"unlocked\":true}]}");
  const DynamicConfig& dc = h.g->gameConfig->dynamicConfig;
  // The arrays rows, prices and free run in parallel: index i means the same boost in all three,
  // so a new boost goes in at the same place in each.
  const char* rows[] = {"Boosts/SpeedBoost", "Boosts/StaminaBoost", "Boosts/AccuracyBoost", "Boosts/ArmourInventory"};
  const int prices[] = {dc.speedCoinCount, dc.staminaCoinCount, dc.accuracyCoinCount, dc.armorCoinCount};
  for (size_t skin = 0; skin < dc.characterInfos.size(); ++skin) {
    SCOPED_TRACE("character " + std::to_string(skin));
    // The type has the same name as the element of the config's list it describes; here it is the
    // type, and info is one character's entry.
    const characterInfos& info = dc.characterInfos[skin];
    const bool free[] = {info.speedFree, info.staminaFree, info.accuracyFree, info.armorFree};
    for (int i = 0; i < 4; ++i) {
      // TextAt reads the label whether or not it is active, so a free boost must still carry its
      // normal price under the hidden Price object.
      EXPECT_EQ(h.TextAt(std::string(rows[i]) + "/Button/Price/Count"), std::to_string(prices[i]));
      // Exactly one of Free and Price is on show for each boost, as the config's flag for this
      // character decides.
      EXPECT_EQ(h.Shown(std::string(rows[i]) + "/Button/Free"), free[i]);
      EXPECT_EQ(h.Shown(std::string(rows[i]) + "/Button/Price"), !free[i]);
    }
    h.Tap("SkinArrows/Next");
  }
  // The last character has every boost free: one press fills a bar without coins.
  h.Tap("SkinArrows/Prev");
  // The arrows wrap around. Starting at 0, one Next per character passes 4 and lands on 0 again,
  // and Prev from 0 comes back to 4. If Next stopped at the end instead, Prev would give 3 here.
  ASSERT_EQ(h.menu->skinChange->skinInd, 4);
  h.Tap("Boosts/AccuracyBoost/Button");
  // A free press gives the whole bar at once, where a paid press gives a fifth of it.
  EXPECT_FLOAT_EQ(h.data().accuracyProgress, 1.0f);
  EXPECT_EQ(h.data().coinCount, 1000);
  EXPECT_TRUE(h.Shown("Boosts/AccuracyBoost/Max"));
  // The full bar is closed in two ways: the Max mark appears and the button's group stops taking
  // input.
  EXPECT_FALSE(h.At("Boosts/AccuracyBoost/Button")->GetComponent<df::CanvasGroup>()->interactable);
}

TEST(MenuRules, FiveStepsFillABarExactlyAndAFullBarTakesNoMore) {
  MenuHarness h("steps", "{\"levelInd\":5,\"coinCount\":1000,\"staminaProgress\":0.8}");
  // Five paid steps from empty.
  for (int i = 0; i < 5; ++i) h.Tap("Boosts/SpeedBoost/Button");
  // Exact equality is deliberate. Five float steps of a fifth may gather rounding error, and a bar
  // a hair below 1 would still count as not full.
  EXPECT_EQ(h.data().speedProgress, 1.0f);
  // Five steps at 10 coins each: 1000 - 50 = 950. The stamina step below costs 20, which leaves
  // 930.
  EXPECT_EQ(h.data().coinCount, 950);
  // 0.8 and one step is exactly full, with the level-up pulse.
  h.Tap("Boosts/StaminaBoost/Button");
  EXPECT_EQ(h.data().staminaProgress, 1.0f);
  EXPECT_EQ(h.At("Boosts/StaminaBoost/Button")->GetComponent<df::UiAnimator>()->stateName(), "LU");
  EXPECT_EQ(h.data().coinCount, 930);
  // Full: the button is off, and even a direct call of its handler charges nothing.
  h.Tap("Boosts/SpeedBoost/Button");
  // Calling the handler skips the button, so this checks the handler's own test for a full bar and
  // not just the disabled button.
  h.menu->BoostSpeed();
  EXPECT_EQ(h.data().coinCount, 930);
  EXPECT_EQ(h.data().speedProgress, 1.0f);
}

// These are plain calendar functions, so no menu is started. Days of the year, months and days of
// the month all count from 1, and mount holds the month. Day 32 is 31 days of January plus one, so
// February 1; day 60 of 2038 is 31 + 28 + 1, so March 1. Day 400 lies past the year's end and is
// held at December 31.
TEST(MenuRules, ProgressDaysFallInTheirMonths) {
  const std::vector<int> y2038 = chapters::DaysInMonths(2038);
  struct Case {
    int dayOfYear, mount, day;
  } cases[] = {{1, 1, 1}, {31, 1, 31}, {32, 2, 1}, {59, 2, 28}, {60, 3, 1}, {365, 12, 31}, {400, 12, 31}};
  for (const Case& c : cases) {
    const chapters::MonthDay md = chapters::FromDayOfYear(c.dayOfYear, y2038);
    EXPECT_EQ(md.mount, c.mount) << c.dayOfYear;
    EXPECT_EQ(md.day, c.day) << c.dayOfYear;
  }
  // The list is indexed from 0, so entry 1 is February, while the months in MonthDay count from 1.
  EXPECT_EQ(chapters::DaysInMonths(2040)[1], 29);  // leap years count
  // With 29 days in February, day 60 is 31 + 29, still February, where 2038 had already reached
  // March 1.
  EXPECT_EQ(chapters::FromDayOfYear(60, chapters::DaysInMonths(2040)).day, 29);
  // Friday is 5 both when counting from Sunday as 0 and from Monday as 1, so this line does not
  // settle the number of a Sunday.
  EXPECT_EQ(chapters::Weekday(2038, 1, 1), 5);  // a Friday
  EXPECT_EQ(chapters::DayOfYear(2038, 12, 31), 365);
}

// Each record is broken in one respect. Skin 99 is outside the list, while skin 3 is a real index
// that the record has not unlocked; both fall back to 0. A progress day of 99 is brought down to
// 36 and not reset to the start.
TEST(MenuRules, ABadSaveRecordOpensTheMenuWithSafeValuesAndSaysWhatItMended) {
  struct Case {
    std::string fields, logged;
    // Run twice per case: on the live data while the menu is open, then on the record read back
    // from storage.
    std::function<void(const GameDatas&)> check;
  } cases[] = {
      {"\"levelInd\":8,\"checkinDay\":3,\"checkinActivationDate\":\"2038\",\"checkinActivationEndDate\":\"20380101000000\"",
       "check-in moments", [](const GameDatas& d) { EXPECT_EQ(d.checkinDay, 0); }},
      {"\"levelInd\":8,\"checkinDay\":3,\"checkinActivationDate\":\"abcdefghijklmn\",\"checkinActivationEndDate\":\"x\"",
       "check-in moments", [](const GameDatas& d) { EXPECT_EQ(d.checkinDay, 0); }},
      {"\"levelInd\":8,\"characterSkinId\":99", "characterSkinId 99",
       [](const GameDatas& d) { EXPECT_EQ(d.characterSkinId, 0); }},
      {"\"levelInd\":8,\"characterSkinId\":3", "never bought",
       [](const GameDatas& d) { EXPECT_EQ(d.characterSkinId, 0); }},
      {"\"levelInd\":99", "levelInd 99", [](const GameDatas& d) { EXPECT_EQ(d.levelInd, 36); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // The name ties the two harnesses of a case together: the second one finds the record under
    // it. It also has to differ between cases.
    const std::string name = "bad" + std::to_string(n++);
    // Capturing starts before the harness is built because the record is mended, and the message
    // logged, while the constructor brings up the menu.
    testing::internal::CaptureStderr();
    {
      // The inner block ends this harness before another is opened on the same save name.
      MenuHarness h(name, "{" + c.fields + ",\"coinCount\":1234,\"soundOn\":false,\"grenadeCount\":1}");
      // This call also ends the capture, so the log holds only what was written during start-up.
      const std::string log = testing::internal::GetCapturedStderr();
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      ASSERT_NE(h.menu, nullptr);
      EXPECT_EQ(h.engine->world.activeScene().name, "Menu");
      EXPECT_TRUE(h.Shown("Play"));
      c.check(h.data());
      EXPECT_EQ(h.data().coinCount, 1234);  // nothing else is touched
      EXPECT_FALSE(h.data().soundOn);
      EXPECT_EQ(h.data().grenadeCount, 1);
      h.Tap("Calendar", 30);  // and the panels still work
      h.engine->Shutdown();
    }
    // A plain GameHarness with keepSave on loads no scene, so the menu gets no chance to mend the
    // record again and the text is seen just as it was stored.
    dftest::GameHarness again(name, {1280, 720}, true);
    GameDatas stored;
    ASSERT_TRUE(stored.OverwriteFromJson(again.engine->prefs.GetString("All")));
    EXPECT_EQ(stored.coinCount, 1234);
    // The mended value must have been written back, not only corrected in memory.
    c.check(stored);
  }
}

}  // namespace
