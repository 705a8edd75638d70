// Reminders with the clock pinned: the retention series from the hour of the start, one
// reminder per id however often it is scheduled, the check-in hook, and the desktop schedule
// file that shows what came due while the game was closed.
#include <gtest/gtest.h>

#include "../game/GameHarness.h"
#include "ServiceFiles.h"
#include "game/services/LocalNotificationScript.h"
#include "game/services/NotificationToast.h"

namespace {

namespace fs = std::filesystem;

// Returns what FromTimeT builds from the time instead of the hand-filled struct, so fields not set
// here come from the conversion.
df::LocalDateTime At(int year, int month, int day, int hour, int minute) {
  df::LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return df::LocalDateTime::FromTimeT(t.ToTimeT());
}

// Counts whole minutes from a to b; the result is negative when b is the earlier one.
long MinutesBetween(const df::LocalDateTime& a, const df::LocalDateTime& b) {
  return static_cast<long>((b.ToTimeT() - a.ToTimeT()) / 60);
}

// A game harness that records log lines and reaches the reminder script. Pass keep as true to
// start from files already in the save folder, left by an earlier run or written by the test.
struct Notifications : dftest::GameHarness {
  explicit Notifications(const std::string& name, bool keep = false) : GameHarness("notify-" + name, {1280, 720}, keep) {
    runtime->log = [this](df::LogLevel, std::string_view line) { logLines.emplace_back(line); };
  }
  // Creates the component on the first call and returns the same one afterwards. Creating it
  // schedules nothing until a frame runs, so a test can call the script's methods directly and see
  // only their effect.
  LocalNotificationScript& Script() {
    if (!_script) _script = engine->world.CreateGameObject("Notifications")->AddComponent<LocalNotificationScript>();
    return *_script;
  }
  // Returns null when no reminder has the id. A match is copied into _found, so the pointer
  // outlives the loop, but the next successful Find overwrites what it points to: finish with one
  // result, or copy from it, before looking up another.
  const df::ScheduledNotification* Find(const std::string& id) {
    for (const auto& n : runtime->notifications->Scheduled()) {
      if (n.notification.channelId == id) {
        _found = n;
        return &_found;
      }
    }
    return nullptr;
  }
  std::vector<std::string> logLines;

 private:
  LocalNotificationScript* _script = nullptr;
  df::ScheduledNotification _found;
};

TEST(LocalNotifications, TheRetentionSeriesStartsAtNoonTwoDaysOnAtTheMinuteOfTheStart) {
  struct Case {
    int hour, minute;
    long firstMinutes;
    df::LocalDateTime firstDue;
  };
  // The delay is 2160 - 60 * hour + 1440 minutes. For 23:59 that is 2160 - 1380 + 1440 = 2220, or
  // 37 hours, and for 0:10 it is 3600, or 60 hours. The start's minute plays no part in the delay
  // and so reappears in the due time, 12:59 and 12:10.
  const Case cases[] = {
      {23, 59, 2220, At(2038, 1, 12, 12, 59)},
      {0, 10, 3600, At(2038, 1, 12, 12, 10)},
  };
  for (const Case& c : cases) {
    Notifications h("series" + std::to_string(c.hour));
    const df::LocalDateTime start = At(2038, 1, 10, c.hour, c.minute);
    // The clock is pinned before scheduling, since the due times are counted from the app's
    // current time.
    h.runtime->app.PinClock(start);
    h.Script().SetRetentionNotifications();
    const auto* first = h.Find("retDay1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MinutesBetween(start, first->notification.fireTime), c.firstMinutes);
    EXPECT_EQ(first->notification.fireTime.Compact(), c.firstDue.Compact());
    EXPECT_EQ(first->notification.title, "It's not that easy.");
    EXPECT_EQ(first->notification.text, "You didn't think you've escaped, did you?");
    EXPECT_EQ(first->notification.smallIcon, "retention");
    EXPECT_EQ(first->notification.largeIcon, "large");
    // One more each day until the eleventh day.
    for (int day = 2; day <= 9; ++day) {
      const auto* n = h.Find("retDay" + std::to_string(day));
      ASSERT_NE(n, nullptr) << day;
      // Each reminder is 1440 minutes after the one before. For the 23:59 start, retDay9 is 2220 +
      // 1440 * 8 = 13740 minutes away, on 20 January at 12:59.
      EXPECT_EQ(MinutesBetween(start, n->notification.fireTime), c.firstMinutes + 1440 * (day - 1)) << day;
    }
    EXPECT_EQ(h.Find("retDay9")->notification.text, "Only way to show is to come back.");
  }
}

// Two runs share one save folder through the same name. The first ends with its scope, having
// saved its preferences, before the second opens the folder with keep set. Without replacement by
// id the second start would leave 18 reminders instead of 9.
TEST(LocalNotifications, TwoStartsLeaveNineRemindersAndTheStoreKeepsEachIdentifier) {
  const df::LocalDateTime firstStart = At(2038, 2, 1, 9, 30);
  {
    Notifications h("twice");
    h.runtime->app.PinClock(firstStart);
    h.Script();
    h.Frames(1);  // the component schedules the series when it starts
    ASSERT_EQ(h.runtime->notifications->Scheduled().size(), 9u);
    h.engine->prefs.Save();
  }
  Notifications h("twice", true);
  h.runtime->app.PinClock(At(2038, 2, 2, 18, 5));
  h.Script();
  h.Frames(1);
  const auto scheduled = h.runtime->notifications->Scheduled();
  EXPECT_EQ(scheduled.size(), 9u);
  for (const auto& n : scheduled) {
    // The preference key of each id names the notification now scheduled under it.
    EXPECT_EQ(h.engine->prefs.GetString(n.notification.channelId), std::to_string(n.identifier));
  }
  // Pushed forward: 18:05 gives 2160 - 1080 + 1440 minutes to the first.
  EXPECT_EQ(MinutesBetween(At(2038, 2, 2, 18, 5), h.Find("retDay1")->notification.fireTime), 2520);
  // The same holds in the file the next run and --notifications read.
  const df::ScheduleReadResult file = df::ReadNotificationSchedule(h.saveDir / "notifications.json");
  ASSERT_TRUE(file.error.empty()) << file.error;
  EXPECT_EQ(file.schedule.scheduled.size(), 9u);
  ASSERT_FALSE(file.schedule.channels.empty());
  // The channel's name and description are the id with "Channel" and "ChannelDescription" added.
  EXPECT_EQ(file.schedule.channels[0].id, "retDay1");
  EXPECT_EQ(file.schedule.channels[0].name, "retDay1Channel");
  EXPECT_EQ(file.schedule.channels[0].description, "retDay1ChannelDescription");
  EXPECT_EQ(file.schedule.channels[0].importance, df::NotificationImportance::High);
}

// No frame runs here, so the script never starts its retention series and the check-in reminder is
// the only one. The second claim, at 08:15 on 6 March, comes before the first reminder is due that
// evening, so the first is still pending and has to be replaced, not merely expired.
TEST(LocalNotifications, EachCheckinClaimReplacesTheReminderWithOneADayAfterIt) {
  Notifications h("checkin");
  LocalNotificationScript& script = h.Script();
  const df::LocalDateTime second = At(2038, 3, 6, 8, 15);
  h.runtime->app.PinClock(At(2038, 3, 5, 20, 40));
  script.SetCheckinNotifications(LocalNotificationScript::kCheckinMinutes, LocalNotificationScript::kCheckinId);
  // Kept as a plain number because the reminder itself is about to be replaced.
  const int firstIdentifier = h.Find("CheckinDay")->identifier;
  h.runtime->app.PinClock(second);
  script.SetCheckinNotifications(LocalNotificationScript::kCheckinMinutes, LocalNotificationScript::kCheckinId);
  const auto scheduled = h.runtime->notifications->Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  const df::LocalNotification& n = scheduled[0].notification;
  EXPECT_NE(scheduled[0].identifier, firstIdentifier);
  EXPECT_EQ(n.fireTime.Compact(), At(2038, 3, 7, 8, 15).Compact());
  EXPECT_EQ(n.title, "Checkin Time");
  EXPECT_EQ(n.text, "Check-in gift is ready");
  EXPECT_EQ(n.smallIcon, "checkin");
  EXPECT_EQ(h.engine->prefs.GetString("CheckinDay"), std::to_string(scheduled[0].identifier));
}

// Cancelling goes by the identifier found in the store, whatever id that reminder carries. One
// stray plus nine new reminders less the cancelled stray makes nine, and the unreadable entry for
// retDay4 does not stop its reminder from being scheduled.
TEST(LocalNotifications, TheStoredIdentifierCancelsAndGarbageInTheStoreIsIgnored) {
  Notifications h("cancel");
  h.runtime->app.PinClock(At(2038, 4, 1, 10, 0));
  // Another id's reminder, scheduled by hand and named in the store under "retDay3".
  df::LocalNotification other;
  other.channelId = "elsewhere";
  other.fireTime = At(2038, 4, 9, 10, 0);
  const int stray = h.runtime->notifications->SendNotification(other);
  h.engine->prefs.SetString("retDay3", std::to_string(stray));
  h.engine->prefs.SetString("retDay4", "not a number");
  h.Script().SetRetentionNotifications();
  EXPECT_EQ(h.Find("elsewhere"), nullptr) << "cancelled through the identifier stored under the id";
  EXPECT_EQ(h.runtime->notifications->Scheduled().size(), 9u);
}

TEST(LocalNotifications, RemindersDueWhileClosedAreLoggedShownAsToastsAndTakenOut) {
  // The path repeats the one the harness builds for the name "missed", because the schedule file
  // has to be in place before the harness is constructed.
  const fs::path save = std::filesystem::temp_directory_path() /
                        ("dayfall-game-" + std::to_string(::getpid()) + "-notify-missed");
  fs::remove_all(save);
  fs::create_directories(save);
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the game reads it. The clock is not pinned in this test: the dates 2020 and 2999 put
  // one reminder in the past and one in the future.
  std::ofstream(save / "notifications.json") << R"({"nextIdentifier": 5, "notifications": [
    {"identifier": 3, "id": "retDay1", "title": "It's not that easy.", "text": "You didn't think you've escaped, did you?",
     "smallIcon": "retention", "largeIcon": "large", "due": "2020-01-03T12:59:00"},
    {"identifier": 4, "id": "retDay2", "title": "Later", "text": "Not yet", "smallIcon": "retention",
     "largeIcon": "large", "due": "2999-01-04T12:59:00"}]})";
  Notifications h("missed", true);
  h.engine->scenes.LoadScene("Splash");
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  h.Frames(2);
  // A single line: the reminder due in 2999 is not announced.
  ASSERT_EQ(h.logLines.size(), 1u);
  EXPECT_EQ(h.logLines[0], "reminder (2020-01-03T12:59:00): It's not that easy. You didn't think you've escaped, did you?");
  NotificationToast* toast = h.engine->world.FindObjectOfType<NotificationToast>();
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(toast->panel);
  EXPECT_TRUE(toast->panel->activeSelf());
  EXPECT_EQ(toast->label->text, "It's not that easy.\nYou didn't think you've escaped, did you?");
  // Turns the toast's seconds into frames at 60 a second, with two frames to spare.
  h.Frames(static_cast<int>(toast->showSeconds * 60) + 2);
  EXPECT_FALSE(toast->panel->activeSelf());
  // The menu's script rescheduled the series over what was left: nine, the fired one gone.
  EXPECT_EQ(df::ReadNotificationSchedule(save / "notifications.json").schedule.scheduled.size(), 9u);
}

// The three texts break at different depths: not JSON at all, an entry lacking its fields, and a
// complete entry whose due time cannot be parsed. Each must give one log line, an empty schedule
// and the file set aside.
TEST(LocalNotifications, ABrokenScheduleIsKeptAsideWithOneLineAndTheGameGoesOn) {
  const fs::path save = std::filesystem::temp_directory_path() /
                        ("dayfall-game-" + std::to_string(::getpid()) + "-notify-broken");
  fs::remove_all(save);
  fs::create_directories(save);
  for (const char* text : {"{not json", R"({"nextIdentifier": 1, "notifications": [{"identifier": 2}]})",
                           R"({"nextIdentifier": 1, "notifications": [{"identifier": 1, "id": "a", "title": "t",
                               "text": "x", "smallIcon": "s", "largeIcon": "l", "due": "tomorrow"}]})"}) {
    std::ofstream(save / "notifications.json") << text;
    Notifications h("broken", true);
    h.Frames(1);
    ASSERT_EQ(h.logLines.size(), 1u) << text;
    EXPECT_NE(h.logLines[0].find("could not be read"), std::string::npos) << h.logLines[0];
    EXPECT_TRUE(fs::exists(save / "notifications.json.unreadable"));
    EXPECT_TRUE(h.runtime->notifications->Scheduled().empty());
    // Removed so that the next round's exists check can only pass on a file set aside in that
    // round.
    fs::remove(save / "notifications.json.unreadable");
  }
}

TEST(LocalNotifications, TheScheduleDescriptionListsTheSoonestFirst) {
  df::NotificationSchedule s;
  EXPECT_EQ(df::DescribeSchedule(s), "no reminders scheduled\n");
  df::LocalNotification later{"Checkin Time", "Check-in gift is ready", "checkin", "large", "CheckinDay",
                              At(2038, 1, 5, 9, 0)};
  df::LocalNotification sooner{"It's not that easy.", "Come back.", "retention", "large", "retDay1",
                               At(2038, 1, 3, 12, 59)};
  // The later reminder comes first in the list and has the lower identifier, so the expected order
  // can only come from sorting by due time.
  s.scheduled = {{1, later}, {2, sooner}};
  EXPECT_EQ(df::DescribeSchedule(s),
            "2038-01-03 12:59  retDay1  It's not that easy. - Come back.\n"
            "2038-01-05 09:00  CheckinDay  Checkin Time - Check-in gift is ready\n");
}

}  // namespace
