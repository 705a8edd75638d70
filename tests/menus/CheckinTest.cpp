// The daily check-in: its clock rules alone, then the shipped panel with the local clock
// pinned, claimed and doubled by taps.
#include "MenuHarness.h"

#include "engine/ui/CanvasGroup.h"
#include "game/menus/CheckinDayUI.h"
#include "game/menus/CheckinRules.h"

namespace {

using dftest::MenuHarness;

df::LocalDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
  df::LocalDateTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

TEST(CheckinRules, WindowsCountdownsAndMidnights) {
  const std::string start = "20380311000000", end = "20380312000000";
  struct Case {
    int day;
    df::LocalDateTime now;
    checkin::Window want;
  } cases[] = {
      {0, At(2038, 3, 10, 12, 0), checkin::Window::Claimable},   // day 0 is always open
      {1, At(2038, 3, 10, 23, 50), checkin::Window::Waiting},
      {1, At(2038, 3, 11, 0, 0, 0), checkin::Window::Broken},    // exactly the start counts as missed
      {1, At(2038, 3, 11, 0, 0, 1), checkin::Window::Claimable},
      {1, At(2038, 3, 11, 23, 59, 59), checkin::Window::Claimable},
      {1, At(2038, 3, 12, 0, 0, 0), checkin::Window::Broken},    // the end is out
      {1, At(2038, 3, 13, 9, 0), checkin::Window::Broken},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkin::WindowAt(c.day, start, end, c.now), c.want) << c.now.Compact();

  bool unreadable = false;
  for (const char* bad : {"2038", "2038031100000x", "abcdefghijklmn", ""}) {
    EXPECT_EQ(checkin::WindowAt(2, bad, end, At(2038, 3, 11, 8, 0), &unreadable), checkin::Window::Broken) << bad;
    EXPECT_TRUE(unreadable) << bad;
  }

  EXPECT_EQ(checkin::Countdown(At(2038, 3, 10, 23, 50), start), "00:10");
  EXPECT_EQ(checkin::Countdown(At(2038, 3, 10, 16, 15), start), "07:45");
  EXPECT_EQ(checkin::Countdown(At(2038, 3, 9, 16, 15), start), "31:45");  // whole hours, not days

  // Across the month's and the year's end.
  EXPECT_EQ(checkin::MidnightAfter(At(2038, 3, 31, 23, 50), 1), "20380401000000");
  EXPECT_EQ(checkin::MidnightAfter(At(2038, 12, 31, 8, 0), 2), "20390102000000");
}

// A record whose check-in is at `day` with the window opened by a claim the day before `now`.
std::string SaveAt(int day, bool doubled, const std::string& start, const std::string& end) {
  return "{\"levelInd\":8,\"coinCount\":0,\"grenadeCount\":0,\"checkinDay\":" + std::to_string(day) +
         ",\"checkinActivationDate\":\"" + start + "\",\"checkinActivationEndDate\":\"" + end +
         "\",\"multiplyOfferAccepted\":" + (doubled ? "true" : "false") + "}";
}

std::string Cell(int i, const std::string& part) { return "CheckinPanel/Box/Days/Day" + std::to_string(i) + "/" + part; }

TEST(CheckinPanel, AFreshStreakOpensByItselfAndCountsTheDaysAhead) {
  const df::LocalDateTime now = At(2038, 3, 10, 23, 50);
  MenuHarness h("checkin-fresh", SaveAt(0, false, "", ""), {1280, 720}, false, &now);
  ASSERT_TRUE(MenuUI::IsOpen(h.menu->checkinMenu));  // the seventh day and later, a gift waiting
  EXPECT_TRUE(h.g->checkinMenuReminder);
  EXPECT_EQ(h.TextAt(Cell(1, "Claim/Label")), "Claim");
  EXPECT_EQ(h.TextAt(Cell(2, "Claim/Label")), "24 Hrs");
  EXPECT_EQ(h.TextAt(Cell(3, "Claim/Label")), "48 Hrs");
  // The third day gives grenades only, the first coins only: it has no grenade label.
  EXPECT_EQ(h.TextAt(Cell(3, "Grenades")), "2");
  EXPECT_EQ(h.menu->checkinDayUis[0]->grenadeCountText.Get(), nullptr);

  h.Tap(Cell(1, "Claim"));
  GameDatas& d = h.data();
  EXPECT_EQ(d.coinCount, 50);
  EXPECT_EQ(d.checkinDay, 1);
  EXPECT_EQ(d.checkinActivationDate, "20380311000000");
  EXPECT_EQ(d.checkinActivationEndDate, "20380312000000");
  EXPECT_EQ(h.TextAt(Cell(2, "Claim/Label")), "00:10");  // ten minutes to midnight
  EXPECT_FALSE(h.menu->checkinDayUis[1]->ClaimLive());
  EXPECT_TRUE(h.Shown(Cell(1, "Check")));
  EXPECT_TRUE(h.menu->checkinDayUis[0]->MultiplyLive());

  // Doubling pays the day once more, once.
  h.Tap(Cell(1, "Multiply"));
  h.WatchRewardOffer();
  EXPECT_EQ(d.coinCount, 100);
  EXPECT_TRUE(d.multiplyOfferAccepted);
  EXPECT_EQ(h.TextAt(Cell(1, "Claim/Label")), "Claimed");
  EXPECT_FALSE(h.menu->checkinDayUis[0]->MultiplyLive());
  h.Tap(Cell(1, "Multiply"));
  h.menu->CheckinMultiplyExecute();  // a repeated grant pays nothing either
  EXPECT_EQ(d.coinCount, 100);
}

TEST(CheckinPanel, TheNextDayOpensAtMidnightAndAMissedDayStartsOver) {
  const df::LocalDateTime morning = At(2038, 3, 11, 0, 5);
  MenuHarness h("checkin-next", SaveAt(1, true, "20380311000000", "20380312000000"), {1280, 720}, false, &morning);
  ASSERT_TRUE(MenuUI::IsOpen(h.menu->checkinMenu));
  EXPECT_EQ(h.TextAt(Cell(2, "Claim/Label")), "Claim");
  EXPECT_EQ(h.TextAt(Cell(1, "Claim/Label")), "Claimed");
  h.Tap(Cell(2, "Claim"));
  EXPECT_EQ(h.data().checkinDay, 2);
  EXPECT_EQ(h.data().coinCount, 75);

  // Re-opened before doubling, the offer is still there.
  h.Key(df::Key::Escape, 30);
  h.Tap("Checkin", 20);
  ASSERT_TRUE(MenuUI::IsOpen(h.menu->checkinMenu));
  EXPECT_TRUE(h.menu->checkinDayUis[1]->MultiplyLive());

  // Two days later the streak is broken: back to day 1, the ticks gone.
  h.Key(df::Key::Escape, 30);
  h.runtime->app.PinClock(At(2038, 3, 14, 9, 0));
  h.Tap("Checkin", 20);
  EXPECT_EQ(h.data().checkinDay, 0);
  EXPECT_EQ(h.TextAt(Cell(1, "Claim/Label")), "Claim");
  EXPECT_FALSE(h.Shown(Cell(1, "Check")));
  EXPECT_FALSE(h.Shown(Cell(2, "Check")));
  EXPECT_FALSE(h.menu->checkinDayUis[1]->MultiplyLive());
}

TEST(CheckinPanel, TheLastDayWrapsRoundWithoutADoublingOffer) {
  const df::LocalDateTime now = At(2038, 3, 11, 10, 0);
  MenuHarness h("checkin-wrap", SaveAt(6, true, "20380311000000", "20380312000000"), {1280, 720}, false, &now);
  ASSERT_TRUE(MenuUI::IsOpen(h.menu->checkinMenu));
  h.Tap(Cell(7, "Claim"));
  EXPECT_EQ(h.data().checkinDay, 0);
  EXPECT_EQ(h.data().coinCount, 300);
  EXPECT_EQ(h.data().grenadeCount, 3);
  EXPECT_EQ(h.data().checkinActivationDate, "20380311000000");  // left as they were
  EXPECT_EQ(h.TextAt(Cell(1, "Claim/Label")), "Claim");
  EXPECT_TRUE(h.menu->checkinDayUis[0]->ClaimLive());  // claimable again at once
  EXPECT_FALSE(h.menu->checkinDayUis[6]->MultiplyLive());
}

TEST(CheckinPanel, WithNothingToCollectTheAutomaticOpeningClosesAgain) {
  const df::LocalDateTime evening = At(2038, 3, 10, 20, 0);
  MenuHarness h("checkin-nothing", SaveAt(1, true, "20380311000000", "20380312000000"), {1280, 720}, false,
                &evening);
  h.Frames(30);
  EXPECT_FALSE(MenuUI::IsOpen(h.menu->checkinMenu));
  EXPECT_TRUE(h.g->checkinMenuReminder);
  h.Tap("Checkin", 20);  // the button still shows the countdown
  EXPECT_EQ(h.TextAt(Cell(2, "Claim/Label")), "04:00");
}

}  // namespace
