// The shipped main menu through its buttons: boosts, characters, the calendar, the settings,
// sharing, the grenade gift, and play.
#include "MenuHarness.h"

#include "engine/audio/AudioListener.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiSystem.h"
#include "game/level/LevelManager.h"
#include "game/menus/ChapterDay.h"
#include "game/menus/SkinChange.h"

namespace {

using dftest::MenuHarness;

// Writes a save record with just the fields a test cares about. `more` is spliced in before the
// closing brace and so has to bring its own leading comma: Save(9, 0, ",\"grenadeCount\":1") gives
// {"levelInd":9,"coinCount":0,"grenadeCount":1}.
std::string Save(int levelInd, int coins, const std::string& more = "") {
  return "{\"levelInd\":" + std::to_string(levelInd) + ",\"coinCount\":" + std::to_string(coins) + more + "}";
}

// The 25 coins are chosen so that both refusals occur: 25 - 10 = 15 is too little for a stamina
// step at 20, and 15 - 10 = 5 is too little for another speed step at 10. A refused step must
// leave both the coins and the progress alone.
TEST(MenuButtons, BoostStepWithEnoughAndWithTooFewCoins) {
  MenuHarness h("boost-coins", Save(5, 25));
  ASSERT_NE(h.menu, nullptr);
  EXPECT_EQ(h.TextAt("TopBar/Coins/Count"), "25");
  h.Tap("Boosts/SpeedBoost/Button");  // 10 coins a step
  EXPECT_EQ(h.data().coinCount, 15);
  EXPECT_FLOAT_EQ(h.data().speedProgress, 0.2f);
  // The record and the picture are checked separately, since a step could be saved without the bar
  // or the coin counter being refreshed.
  EXPECT_FLOAT_EQ(h.At("Boosts/SpeedBoost/Bar/Fill")->GetComponent<df::Image>()->fillAmount, 0.2f);
  EXPECT_EQ(h.TextAt("TopBar/Coins/Count"), "15");
  h.Tap("Boosts/StaminaBoost/Button");  // 20 coins: too few, nothing changes
  EXPECT_EQ(h.data().coinCount, 15);
  EXPECT_FLOAT_EQ(h.data().staminaProgress, 0.0f);
  h.Tap("Boosts/SpeedBoost/Button");
  h.Tap("Boosts/SpeedBoost/Button");  // 5 coins left: the third step is refused
  EXPECT_EQ(h.data().coinCount, 5);
  EXPECT_FLOAT_EQ(h.data().speedProgress, 0.4f);
}

// Starts with 450 coins against a price of 400, so one purchase goes through and the 50 left over
// can't pay for a second one.
TEST(MenuButtons, ALockedCharacterDisablesBoostsUntilBoughtWithTheUnlockButton) {
  MenuHarness h("unlock", Save(5, 450));
  h.Tap("SkinArrows/Next");
  ASSERT_TRUE(h.menu->skinChange);
  EXPECT_EQ(h.menu->skinChange->skinInd, 1);
  EXPECT_TRUE(h.Shown("UnlockCharacter"));
  EXPECT_FALSE(h.Shown("Play"));
  EXPECT_FALSE(h.Shown("Calendar"));
  EXPECT_EQ(h.TextAt("UnlockCharacter/Price"), "400");
  EXPECT_EQ(h.TextAt("CharacterInfo"), "Unlimitied\nSpeed\nBoost");  // the second character runs free
  EXPECT_FLOAT_EQ(h.At("Boosts/AccuracyBoost/Button")->GetComponent<df::CanvasGroup>()->alpha, 0.5f);
  h.Tap("Boosts/AccuracyBoost/Button");
  // The tap on the dimmed button must cost nothing. With 450 coins in hand, lack of money can't be
  // the reason for the refusal.
  EXPECT_EQ(h.data().coinCount, 450);

  h.Tap("UnlockCharacter");
  EXPECT_EQ(h.data().coinCount, 50);
  // Stops the test before the next line would index past the end of a list that is too short.
  ASSERT_GT(h.data().characterUnlocks.size(), 1u);
  EXPECT_TRUE(h.data().characterUnlocks[1].unlocked);
  for (float p : {h.data().speedProgress, h.data().staminaProgress, h.data().accuracyProgress,
                  h.data().armorProgress})
    EXPECT_FLOAT_EQ(p, 1.0f);  // a bought character starts fully boosted
  EXPECT_TRUE(h.Shown("Play"));
  EXPECT_FALSE(h.Shown("UnlockCharacter"));
  EXPECT_TRUE(h.Shown("Boosts/SpeedBoost/Max"));

  // Stepping back past the first character wraps to the last, which costs more than is left.
  h.Tap("SkinArrows/Prev");
  // From index 1 the first step leads to 0 and the second wraps round to 4, the last character.
  h.Tap("SkinArrows/Prev");
  EXPECT_EQ(h.menu->skinChange->skinInd, 4);
  h.Tap("UnlockCharacter");
  EXPECT_EQ(h.data().coinCount, 50);
  EXPECT_FALSE(h.data().characterUnlocks[4].unlocked);

  // Two steps forward, 4 to 0 and 0 to 1, return to the bought character. This is needed because
  // the play button is hidden while a locked character is on view.
  h.Tap("SkinArrows/Next");
  h.Tap("SkinArrows/Next");
  h.Tap("Play");
  EXPECT_TRUE(h.RunUntilScene("Weapons", 120));
  EXPECT_EQ(h.data().characterSkinId, 1);  // the chosen character is kept for the level
}

// Levels are numbered by the day of the year, so level 33 is 31 days of January plus 2. The tests
// of the month's length and of the last day number hold for 2038, a year of 365 days.
TEST(MenuButtons, CalendarMovesAMonthForwardAndBackAndStopsAtTheYearsEnds) {
  MenuHarness h("calendar", Save(33, 0));  // 2 February
  // From the seventh day on the check-in panel can open by itself, so it is put away before the
  // menu beneath it is used.
  h.CloseCheckin();
  h.Tap("Calendar", 60);
  ASSERT_TRUE(MenuUI::IsOpen(h.menu->chapterMenu));
  EXPECT_EQ(h.g->currentMount, 2);
  EXPECT_EQ(h.TextAt("ChapterPanel/Box/Header/Month"), df::Application::MonthName(2));
  EXPECT_EQ(h.TextAt("ChapterPanel/Box/Header/Year"), "2038");
  // Takes the day of the month, counted from 1, while the list counts from 0. The same cells serve
  // every month, so cell(1) is 1 February here and 1 March after the next step.
  auto cell = [&](int d) { return h.menu->chapterDays[static_cast<size_t>(d - 1)].Get(); };
  EXPECT_EQ(cell(1)->bg->sprite, "rounded");  // played
  EXPECT_EQ(cell(2)->bg->sprite, "white");    // the progress day
  // The label counts days of the year, not of the month: the second cell of February reads 33.
  EXPECT_EQ(cell(2)->dayNumber->text, "Day 33");
  EXPECT_EQ(cell(3)->bg->sprite, "rounded_outline");
  EXPECT_FLOAT_EQ(cell(3)->canvasGRP->alpha, 0.1f);
  EXPECT_FALSE(cell(3)->canvasGRP->interactable);
  EXPECT_TRUE(h.Shown("ChapterPanel/Box/Days/Day28"));
  EXPECT_FALSE(h.Shown("ChapterPanel/Box/Days/Day29"));  // 2038 is no leap year

  h.Tap("ChapterPanel/Box/Header/Next", 60);
  EXPECT_EQ(h.g->currentMount, 3);
  EXPECT_EQ(h.TextAt("ChapterPanel/Box/Header/Month"), df::Application::MonthName(3));
  // The same cell that looked played in February now stands for 1 March, which is still ahead of
  // the progress day.
  EXPECT_EQ(cell(1)->bg->sprite, "rounded_outline");
  EXPECT_TRUE(h.Shown("ChapterPanel/Box/Days/Day31"));
  h.Tap("ChapterPanel/Box/Header/Prev", 60);
  h.Tap("ChapterPanel/Box/Header/Prev", 60);
  EXPECT_EQ(h.g->currentMount, 1);
  EXPECT_FALSE(h.Shown("ChapterPanel/Box/Header/Prev"));  // January: nothing before
  EXPECT_TRUE(h.Shown("ChapterPanel/Box/Header/Next"));
  // Eleven steps lead from January to December; the loop further down takes the same eleven back.
  for (int m = 1; m < 12; ++m) h.Tap("ChapterPanel/Box/Header/Next", 2);
  h.Frames(60);
  EXPECT_EQ(h.g->currentMount, 12);
  EXPECT_FALSE(h.Shown("ChapterPanel/Box/Header/Next"));  // December: nothing after
  EXPECT_EQ(cell(31)->dayNumber->text, "Day 365");
  EXPECT_EQ(cell(31)->levelInd, 365);

  // A played day of January is played again from its cell.
  for (int m = 12; m > 1; --m) h.Tap("ChapterPanel/Box/Header/Prev", 2);
  h.Frames(60);
  // The tap lands on a child of the cell, as a finger on the label would. Level 10 lies before the
  // progress day 33, so it can be chosen, and it becomes the current level.
  h.Tap("ChapterPanel/Box/Days/Day10/Face/Labels");
  EXPECT_EQ(h.g->currentLevelInd, 10);
  EXPECT_TRUE(h.RunUntilScene("Weapons", 120));
}

// Two runs under the same harness name: the first changes the switches, the second starts from the
// record the first one left. The inner block makes sure that the first harness is gone before the
// second is built.
TEST(MenuButtons, SoundHapticsAndHandAreInTheSaveRecordAfterARestart) {
  {
    MenuHarness h("settings", Save(5, 0));
    h.Tap("Settings", 20);
    ASSERT_TRUE(MenuUI::IsOpen(h.menu->settingsMenu));
    h.Tap("SettingsPanel/Box/Sound/Switch");
    h.Tap("SettingsPanel/Box/Haptics/Switch");
    h.Tap("SettingsPanel/Box/Hand/Switch");
    EXPECT_FALSE(h.data().soundOn);
    EXPECT_FALSE(h.data().haptic);
    EXPECT_TRUE(h.data().leftHand);
    // The switches are checked where they take effect as well as in the record: the sound switch
    // acts through the listener's volume, the haptics switch through the haptics object.
    EXPECT_FLOAT_EQ(df::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(df::Haptics::Get().active());
    EXPECT_TRUE(h.Shown("SettingsPanel/Box/Sound/Switch/Second"));  // the "off" look
    EXPECT_TRUE(h.Shown("SettingsPanel/Box/Hand/Switch/First"));    // the left-hand look
    // Escape closes the panel, not the game.
    h.Key(df::Key::Escape, 30);
    EXPECT_FALSE(MenuUI::IsOpen(h.menu->settingsMenu));
    // Find may return null, so the pointer is tested before it is followed; a missing panel then
    // fails the assertion below instead of crashing the test.
    df::GameObject* exitPanel = h.g->gameObject().transform().Find("UI/ExitPanel") ?
        &h.g->gameObject().transform().Find("UI/ExitPanel")->gameObject() : nullptr;
    ASSERT_NE(exitPanel, nullptr);
    EXPECT_FALSE(exitPanel->activeSelf());
    h.engine->Shutdown();
  }
  // Volume and haptics are global and outlive the first harness. They are set to the opposite of
  // the saved values, so that the checks after the restart can pass only if the new run applied
  // the record.
  df::Haptics::Get().SetActive(true);
  df::AudioListener::SetVolume(1.0f);
  // The same name with an empty record and the last argument true carries on from the save of the
  // first run.
  MenuHarness again("settings", "", {1280, 720}, true);
  EXPECT_FALSE(again.data().soundOn);
  EXPECT_FALSE(again.data().haptic);
  EXPECT_TRUE(again.data().leftHand);
  // The saved switches act from the start, before the settings panel is opened.
  EXPECT_FALSE(df::Haptics::Get().active());
  EXPECT_FLOAT_EQ(df::AudioListener::volume(), 0.0f);
  // Puts the global state back for the tests that run after this one in the same process.
  df::Haptics::Get().SetActive(true);
  df::AudioListener::SetVolume(1.0f);
}

// Keeps two numbers apart: levelInd in the record is the progress, currentLevelInd is the level
// chosen for play. After the restart they are 4 and 1, and it is the play button that brings the
// second up to the first.
TEST(MenuButtons, PlayAfterARestartAtDayFourArrivesInLevelFour) {
  {
    MenuHarness h("play4", Save(4, 100));
    h.engine->Shutdown();
  }
  MenuHarness h("play4", "", {1280, 720}, true);
  EXPECT_EQ(h.data().levelInd, 4);
  EXPECT_EQ(h.g->currentLevelInd, 1);  // nothing has chosen a level yet
  h.Tap("Play");
  ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
  EXPECT_EQ(h.g->currentLevelInd, 4);
  // The weapons scene lies between the menu and the level, and picking a card is what moves on
  // from it.
  h.TapWeaponCard(0);
  ASSERT_TRUE(h.RunUntilScene("Level", 600));
  EXPECT_EQ(h.g->currentLevelInd, 4);
  h.Frames(5);
  LevelManager* level = h.engine->world.FindObjectOfType<LevelManager>();
  ASSERT_NE(level, nullptr);
  // Checks the level that was really built, not just the number that was asked for.
  EXPECT_EQ(level->gameObject().name, "Level4");
}

TEST(MenuButtons, ShareCopiesTheLinkAndTheSettingsOpenTheirPages) {
  MenuHarness h("share", Save(5, 0));
  h.Tap("Share");
  const auto& shared = h.runtime->app.sharedTexts();
  // Exactly one text for one tap; the assertion also guards the index on the next line.
  ASSERT_EQ(shared.size(), 1u);
  // The link is looked for inside the text, so the words around it may change freely.
  EXPECT_NE(shared[0].find(h.g->gameConfig->dynamicConfig.gameAndroidStoreLink), std::string::npos);
  EXPECT_TRUE(h.Shown("ShareToast"));
  const auto& events = h.runtime->analytics.events;
  // The event is searched for rather than expected at a fixed place, so other events in the list
  // do no harm.
  EXPECT_NE(std::find(events.begin(), events.end(), "ShareBtn"), events.end());
  const auto& tokens = h.runtime->analytics.attributions;
  EXPECT_NE(std::find(tokens.begin(), tokens.end(), "ShareGame"), tokens.end());
  h.Frames(180);
  EXPECT_FALSE(h.Shown("ShareToast"));  // the note goes away by itself

  h.Tap("Settings", 20);
  h.Tap("SettingsPanel/Box/Pages/Terms");
  h.Tap("SettingsPanel/Box/Pages/Privacy");
  const auto& urls = h.runtime->app.openedUrls();
  ASSERT_EQ(urls.size(), 2u);
  // The addresses are expected in the order of the taps, terms first and privacy second, which
  // also shows that the two buttons aren't swapped.
  EXPECT_EQ(urls[0], h.g->gameConfig->dynamicConfig.termsAndConditionsURL);
  EXPECT_EQ(urls[1], h.g->gameConfig->dynamicConfig.privacyPolicyURL);
}

// Goes from the menu to the weapons scene by keys alone. Escape works as a toggle here: the first
// press brings up the quit question, the second takes it away.
TEST(MenuButtons, TheKeyboardReachesPlayAndEscapeAsksToQuit) {
  MenuHarness h("keys", Save(5, 0));
  df::GameObject& exitPanel = h.g->gameObject().transform().Find("UI/ExitPanel")->gameObject();
  h.Key(df::Key::Escape);  // no panel open: the quit question
  EXPECT_TRUE(exitPanel.activeSelf());
  h.Key(df::Key::Escape);
  EXPECT_FALSE(exitPanel.activeSelf());
  h.Key(df::Key::DownArrow);  // the first key shows the focus, on PLAY
  auto* ui = h.engine->GetService<df::UiSystem>();
  ASSERT_NE(ui->focus().focused(), nullptr);
  EXPECT_EQ(ui->focus().focused()->gameObject().name, "Play");
  h.Key(df::Key::UpArrow);
  EXPECT_EQ(ui->focus().focused()->gameObject().name, "Rate");
  // Moves the focus from "Rate" back to "Play", since Return presses whatever has the focus.
  h.Key(df::Key::DownArrow);
  h.Key(df::Key::Return);
  EXPECT_TRUE(h.RunUntilScene("Weapons", 120));
  EXPECT_EQ(h.g->currentLevelInd, 5);
}

// Starts with one grenade, so a single gift reaches the two at which the button disappears. The
// record is at day nine because the grenade display is first shown then.
TEST(MenuButtons, TheGrenadeButtonGivesOneAndHidesAtTwo) {
  MenuHarness h("grenade", Save(9, 0, ",\"grenadeCount\":1"));
  h.CloseCheckin();
  EXPECT_TRUE(h.Shown("Boosts/GrenadeInventory"));  // grenades show from the ninth day
  EXPECT_EQ(h.TextAt("Boosts/GrenadeInventory/Count"), "1");
  h.Tap("Boosts/GrenadeInventory/VideoBtn");
  // The tap alone only brings up the offer; the grenade is counted after it has been watched.
  h.WatchRewardOffer();
  EXPECT_EQ(h.data().grenadeCount, 2);
  EXPECT_TRUE(h.Shown("Feedback/GrenadePanel"));
  EXPECT_FALSE(h.Shown("Boosts/GrenadeInventory/VideoBtn"));
  // The confirmation has to be closed by hand, and closing it hides the whole feedback layer, not
  // just the grenade panel.
  h.Tap("Feedback/GrenadePanel/Ok");
  EXPECT_FALSE(h.Shown("Feedback"));
}

}  // namespace
