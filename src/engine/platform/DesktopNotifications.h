#pragma once
// Local notifications on the desktop: the schedule is notifications.json in the save folder
// (identifier, id, title, text, icons, due time), rewritten atomically at the end of a frame
// that changed it (the menu schedules ten at once: one write, not thirty). A
// notification on a channel that already holds one replaces it, so an id never has two.
// Opening the schedule takes out every notification whose time passed while the game was
// closed; the first frame reports them in the log, and the game shows them as toasts
// (TakeMissed). Without a save folder the schedule lives in memory only.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/ServiceLog.h"

namespace df {

class Engine;

struct NotificationSchedule {
  int nextIdentifier = 1;
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
};

struct ScheduleReadResult {
  NotificationSchedule schedule;
  std::string error;  // empty when the file was fine or absent
};

// Reads a schedule file; a missing file is an empty schedule.
ScheduleReadResult ReadNotificationSchedule(const std::filesystem::path& file);
// "yyyy-MM-ddTHH:mm:ss", local time.
std::string FormatDueTime(const LocalDateTime& t);
bool ParseDueTime(const std::string& text, LocalDateTime& out);
// The schedule as `dayfall --notifications` prints it, soonest first, one line each.
std::string DescribeSchedule(const NotificationSchedule& schedule);

class DesktopNotifications : public LocalNotifications, public EngineSystem {
 public:
  // `saveDir` empty: memory only. `now` decides what came due while the game was closed.
  DesktopNotifications(Engine& engine, const std::filesystem::path& saveDir, const LocalDateTime& now,
                       ServiceLog log);
  ~DesktopNotifications() override;

  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotification& notification) override;
  void CancelNotification(int identifier) override;
  std::vector<ScheduledNotification> Scheduled() const override { return _schedule.scheduled; }

  std::vector<ScheduledNotification> TakeMissed() override;
  const std::filesystem::path& file() const { return _file; }

  void BeginFrame() override;
  void EndFrame() override { WriteIfChanged(); }
  // Writes the schedule now if it changed since the last write.
  void WriteIfChanged();

 private:
  void Save();

  Engine& _engine;
  std::filesystem::path _file;
  ServiceLog _log;
  NotificationSchedule _schedule;
  std::vector<ScheduledNotification> _missed;
  std::vector<std::pair<LogLevel, std::string>> _pendingLines;
  bool _saveFailureReported = false;
  bool _changed = false;
};

}  // namespace df
