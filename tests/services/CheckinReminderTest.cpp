// The shipped menu's check-in schedules the reminder on each claim: two claims on following
// days leave one, a day after the later claim, beside the nine come-back reminders.
#include <gtest/gtest.h>

#include "../menus/MenuHarness.h"
#include "game/services/LocalNotificationScript.h"

namespace {

df::LocalDateTime At(int year, int month, int day, int hour, int minute) {
  df::LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return df::LocalDateTime::FromTimeT(t.ToTimeT());
}

std::string Cell(int i, const std::string& part) { return "CheckinPanel/Box/Days/Day" + std::to_string(i) + "/" + part; }

TEST(CheckinReminder, EachClaimInTheMenuReplacesTheReminder) {
  const df::LocalDateTime evening = At(2038, 3, 10, 23, 50);
  // Day 8 with a fresh streak: the check-in panel opens by itself with the first gift waiting.
  dftest::MenuHarness h("checkin-reminder", R"({"levelInd":8,"checkinDay":0})", {1280, 720}, false, &evening);
  ASSERT_TRUE(MenuUI::IsOpen(h.menu->checkinMenu));
  h.Tap(Cell(1, "Claim"));
  ASSERT_EQ(h.data().checkinDay, 1);

  const df::LocalDateTime morning = At(2038, 3, 11, 8, 15);
  h.runtime->app.PinClock(morning);
  h.Key(df::Key::Escape, 30);
  h.Tap("Checkin", 20);
  h.Tap(Cell(2, "Claim"));
  ASSERT_EQ(h.data().checkinDay, 2);

  int checkins = 0;
  for (const auto& n : h.runtime->notifications->Scheduled()) {
    if (n.notification.channelId != LocalNotificationScript::kCheckinId) continue;
    ++checkins;
    EXPECT_EQ(n.notification.fireTime.Compact(), At(2038, 3, 12, 8, 15).Compact());
    EXPECT_EQ(n.notification.title, "Checkin Time");
  }
  EXPECT_EQ(checkins, 1);
  EXPECT_EQ(h.runtime->notifications->Scheduled().size(), 10u);
}

}  // namespace
