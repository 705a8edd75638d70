#pragma once
// Desktop attribution: tracked tokens as JSON lines in attribution.jsonl in the save folder,
// written off the frame. Start writes a "session_start" line with the app token and the
// environment; nothing is tracked before it, as the service itself does. While the app is
// paused, events wait for the resume unless the tracker may send in the background.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Attribution.h"
#include "engine/platform/JsonLinesFile.h"

namespace df {

inline constexpr std::string_view kAttributionSessionStart = "session_start";

class FileAttribution : public AttributionService {
 public:
  explicit FileAttribution(const std::filesystem::path& file, std::uintmax_t maxBytes = 1u << 20);

  void Start(const AttributionConfig& config) override;
  void OnPause() override;
  void OnResume() override;
  void TrackEvent(std::string_view token) override;

  bool started() const { return _started; }
  const AttributionConfig& config() const { return _config; }
  JsonLinesFile& writer() { return _writer; }

 private:
  void Write(std::string name, AnalyticsParams params);

  JsonLinesFile _writer;
  std::shared_ptr<const std::string> _session;
  AttributionConfig _config;
  bool _started = false;
  bool _paused = false;
  std::vector<std::string> _heldWhilePaused;
};

}  // namespace df
