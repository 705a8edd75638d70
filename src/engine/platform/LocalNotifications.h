#pragma once
// The device's local-notification service: channels, and notifications scheduled at a local
// date and time, each answered with an identifier that cancels it. Phones map this to their
// notification service; the desktop keeps the schedule in a file (DesktopNotifications).
#include <string>
#include <vector>

#include "engine/platform/Application.h"

namespace df {

enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string channelId;
  LocalDateTime fireTime;
};

struct ScheduledNotification {
  int identifier = 0;
  LocalNotification notification;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Returns the identifier of the scheduled notification.
  virtual int SendNotification(const LocalNotification& notification) = 0;
  // An identifier that is unknown, already fired or already cancelled is ignored.
  virtual void CancelNotification(int identifier) = 0;
  virtual std::vector<ScheduledNotification> Scheduled() const = 0;
  // Notifications whose time passed while the game was closed and that nothing showed yet;
  // handed out once. Phones show those themselves and hand out none.
  virtual std::vector<ScheduledNotification> TakeMissed() { return {}; }
};

}  // namespace df
