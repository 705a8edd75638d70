#pragma once
// Desktop analytics: events as JSON lines (time, session, user, name, parameters) in
// analytics.jsonl in the save folder, written off the frame by a JsonLinesFile. A session
// ends after the session timeout without events; the next event starts a new one. A user
// property is a line of its own, named kSetUserPropertyRecord; the user id travels in the
// "user" member of every later line.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Analytics.h"
#include "engine/platform/JsonLinesFile.h"

namespace df {

inline constexpr std::string_view kSetUserPropertyRecord = "set_user_property";

class FileAnalytics : public AnalyticsService {
 public:
  using AnalyticsService::LogEvent;

  explicit FileAnalytics(const std::filesystem::path& file, std::uintmax_t maxBytes = 1u << 20);
  ~FileAnalytics() override;

  // On its own thread: the save folder exists (made if missing) and the file opens for
  // appending. 0 when both hold, 1 otherwise.
  void CheckAndFixDependencies(std::function<void(int)> answer) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override { _collecting = enabled; }
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetUserId(std::string_view id) override;
  void SetMinimumSessionDuration(std::chrono::seconds d) override { _minimumSession = d; }
  void SetSessionTimeoutDuration(std::chrono::seconds d) override { _sessionTimeout = d; }
  void LogEvent(std::string_view name, AnalyticsParams params) override;

  // Waits for the dependency check and the writer (tests, shutdown).
  void Flush();
  JsonLinesFile& writer() { return _writer; }
  std::chrono::seconds minimumSessionDuration() const { return _minimumSession; }
  std::chrono::seconds sessionTimeout() const { return _sessionTimeout; }

 private:
  std::filesystem::path _file;
  JsonLinesFile _writer;
  std::thread _check;
  bool _collecting = true;
  std::shared_ptr<const std::string> _session;
  std::shared_ptr<const std::string> _user;
  std::chrono::seconds _minimumSession{10};
  std::chrono::seconds _sessionTimeout{30 * 60};
  std::chrono::steady_clock::time_point _lastEvent{};
};

}  // namespace df
