#pragma once
// Where analytics and attribution events go. The game hands events over and never reads a
// result; the desktop sink appends JSON lines to a file in the save folder, tests read the
// events back from memory.
#include <string>
#include <string_view>
#include <vector>

namespace df {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogEvent(std::string_view name) = 0;
  virtual void TrackAttribution(std::string_view token) = 0;
};

class MemoryAnalytics : public AnalyticsService {
 public:
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
  void TrackAttribution(std::string_view token) override { attributions.emplace_back(token); }
  std::vector<std::string> events;
  std::vector<std::string> attributions;
};

}  // namespace df
