/*
 * Schedules local notifications so that each id has at most one pending that it knows of.
 * SetNotification cancels the one stored under the id, registers the id's channel, sends the new
 * one and stores the identifier it got back. The retention and check-in methods only choose texts,
 * times and ids for it. With no notification service nothing is scheduled or stored.
 */
#include "game/services/LocalNotificationScript.h"

#include <charconv>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalNotifications.h"

DF_COMPONENT_IMPL(LocalNotificationScript)

namespace {

struct Reminder {
  const char* id;
  const char* title;
  const char* text;
};

// Position sets the day: the first entry fires on day 1, the next a day later. The ids are also
// preference keys, so renaming or removing one leaves its already scheduled notification with
// nothing here to cancel it.
constexpr Reminder kRetention[] = {
    {"retDay1", "It's not that easy.", "You didn't think you've escaped, did you?"},
    {"retDay2", "Zombies are your friend.", "Use them wisely."},
    {"retDay3", "Thrive to survive.", "Come back and save us."},
    {"retDay4", "You thought it was only about zombies.", "You were mistaken."},
    {"retDay5", "Come and save me!", "You are my last hope."},
    {"retDay6", "I've believed in you.", "Have I been mistaken?"},
    {"retDay7", "You are the last one to save her.", "Are you gonna leave him behind?"},
    {"retDay8", "When everything comes to an end.", "Will you chose to survive?"},
    {"retDay9", "Prove you have what it takes.", "Only way to show is to come back."},
};

df::LocalDateTime Now() {
  const df::Application* app = df::Engine::Current().GetService<df::Application>();
  return app ? app->Now() : df::LocalDateTime::FromTimeT(std::time(nullptr));
}

}  // namespace

void LocalNotificationScript::Start() { SetRetentionNotifications(); }

void LocalNotificationScript::SetNotification(const std::string& title, const std::string& message, int minutes,
                                              const std::string& iconName, const std::string& id) {
  df::Engine& e = df::Engine::Current();
  df::LocalNotifications* service = e.GetService<df::LocalNotifications>();
  if (!service) return;
  df::Preferences& prefs = e.prefs;
  if (prefs.HasKey(id)) {
    // Whatever the store holds that is not a number names nothing to cancel.
    const std::string stored = prefs.GetString(id);
    int previous = 0;
    const auto parsed = std::from_chars(stored.data(), stored.data() + stored.size(), previous);
    // Both checks are needed: from_chars stops at the first non-digit and still reports success,
    // so "12x" would otherwise cancel notification 12.
    if (parsed.ec == std::errc() && parsed.ptr == stored.data() + stored.size()) service->CancelNotification(previous);
  }
  service->RegisterChannel(
      {id, id + "Channel", id + "ChannelDescription", df::NotificationImportance::High});
  df::LocalNotification n;
  n.title = title;
  n.text = message;
  n.smallIcon = iconName;
  n.largeIcon = "large";
  n.channelId = id;
  // Minutes become seconds in time_t, widened before the multiplication so that a long delay is
  // not limited by the range of int.
  n.fireTime = df::LocalDateTime::FromTimeT(Now().ToTimeT() + static_cast<std::time_t>(minutes) * 60);
  const int identifier = service->SendNotification(n);
  // Stored after sending, because the service hands out the identifier only then; the next call
  // with this id reads it to cancel this notification.
  prefs.SetString(id, std::to_string(identifier));
}

void LocalNotificationScript::SetRetentionNotifications() {
  // At 15:20 the base is 2160 - 900 = 1260 minutes. Day 1 adds 1440, giving 2700 minutes or 45
  // hours, which lands at 12:20 two days from now; each later reminder comes 24 hours after the
  // one before.
  const int base = RetentionBaseMinutes(Now().hour);
  int day = 1;
  for (const Reminder& r : kRetention) {
    SetNotification(r.title, r.text, base + 1440 * day, "retention", r.id);
    ++day;
  }
}

void LocalNotificationScript::SetCheckinNotifications(int minutes, const std::string& id) {
  SetNotification("Checkin Time", "Check-in gift is ready", minutes, "checkin", id);
}
