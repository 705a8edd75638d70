#pragma once
// Schedules the reminders: the nine "come back" notifications, pushed forward again every
// time the component starts (in the menu scene), and the check-in reminder that the daily
// check-in schedules on each claim. Scheduling under an id cancels the notification last
// scheduled under it, through the service identifier kept in the preference key of that id.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameDatas.h"

class LocalNotificationScript : public df::Component {
  DF_COMPONENT(LocalNotificationScript)
 public:
  static constexpr int kCheckinMinutes = 1440;
  static constexpr const char* kCheckinId = "CheckinDay";

  df::AssetRef<GameDatas> gameData;

  template <class V> void Fields(V& v) { v("gameData", gameData); }

  void Start() override;

  void SetNotification(const std::string& title, const std::string& message, int minutes,
                       const std::string& iconName, const std::string& id);
  void SetRetentionNotifications();
  // The check-in's hook: called on each claimed gift with 1440 and "CheckinDay".
  void SetCheckinNotifications(int minutes, const std::string& id);

  // Minutes from now to "retDay1": noon of the next day at the current minute past the hour,
  // plus one day.
  static int RetentionBaseMinutes(int hour) { return 2160 - 60 * hour; }
};
