#pragma once
// Where analytics events go. The game hands events over and never reads a result; the
// desktop sink (FileAnalytics) appends JSON lines to a file in the save folder, the memory
// twin (MemoryServices) keeps them for tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace df {

struct AnalyticsParam {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};
using AnalyticsParams = std::vector<AnalyticsParam>;

// The service's standard names.
inline constexpr std::string_view kAppOpenEvent = "app_open";
inline constexpr std::string_view kSignUpMethodProperty = "sign_up_method";

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Checks, and where it can repairs, what the service needs. `answer` receives 0 when the
  // service is available. It may run on another thread: callers hand it to the main loop
  // (MainLoopQueue) before touching anything.
  virtual void CheckAndFixDependencies(std::function<void(int status)> answer) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetMinimumSessionDuration(std::chrono::seconds duration) = 0;
  virtual void SetSessionTimeoutDuration(std::chrono::seconds duration) = 0;
  // Cheap on the calling thread: no disk access, no waiting.
  virtual void LogEvent(std::string_view name, AnalyticsParams params) = 0;
  void LogEvent(std::string_view name) { LogEvent(name, {}); }
};

}  // namespace df
