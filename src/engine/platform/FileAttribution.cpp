/*
 * Writes attribution tokens through a JsonLinesFile under one session id kept for the object's
 * life. Start opens the gate for TrackEvent, and the pause state decides whether a token is queued
 * at once or held until OnResume.
 */
#include "engine/platform/FileAttribution.h"

#include "engine/platform/SessionId.h"

namespace df {

FileAttribution::FileAttribution(const std::filesystem::path& file, std::uintmax_t maxBytes)
    : _writer(JsonLinesOptions{file, maxBytes}), _session(std::make_shared<std::string>(NewSessionId())) {}

void FileAttribution::Write(std::string name, AnalyticsParams params) {
  _writer.Append({std::chrono::system_clock::now(), _session, nullptr, std::move(name), std::move(params)});
}

void FileAttribution::Start(const AttributionConfig& config) {
  // Only the first Start counts; a later config is ignored.
  if (_started) return;
  _started = true;
  _config = config;
  Write(std::string(kAttributionSessionStart),
        {{"app_token", config.appToken}, {"environment", config.environment == 0 ? "sandbox" : "production"}});
}

void FileAttribution::OnPause() {
  _paused = true;
  // A paused app may be closed without warning: get what is queued onto the disk.
  _writer.RequestFlush();
}

void FileAttribution::OnResume() {
  _paused = false;
  // Write stamps the time, so held tokens carry the time of the resume, not of the event, in the
  // order they were tracked.
  for (std::string& token : _heldWhilePaused) Write(std::move(token), {});
  _heldWhilePaused.clear();
}

void FileAttribution::TrackEvent(std::string_view token) {
  if (!_started || token.empty()) return;
  if (_paused && !_config.sendInBackground) {
    _heldWhilePaused.emplace_back(token);
    return;
  }
  Write(std::string(token), {});
}

}  // namespace df
