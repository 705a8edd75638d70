/*
 * Turns analytics calls into records stamped with the current session and user, and queues them on
 * a JsonLinesFile that writes from its own thread. The dependency check runs on a second thread,
 * which must be joined before it is replaced or destroyed.
 */
#include "engine/platform/FileAnalytics.h"

#include <cstdio>

#include "engine/platform/SessionId.h"

namespace df {

FileAnalytics::FileAnalytics(const std::filesystem::path& file, std::uintmax_t maxBytes)
    : _file(file), _writer(JsonLinesOptions{file, maxBytes}), _session(std::make_shared<std::string>(NewSessionId())) {}

FileAnalytics::~FileAnalytics() {
  if (_check.joinable()) _check.join();
}

void FileAnalytics::CheckAndFixDependencies(std::function<void(int)> answer) {
  if (_check.joinable()) _check.join();
  // The thread works on copies and does not capture this; the answer runs on that thread, not the
  // caller's.
  _check = std::thread([file = _file, answer = std::move(answer)] {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int status = 1;
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
      status = std::fclose(f) == 0 ? 0 : 1;
    }
    if (answer) answer(status);
  });
}

void FileAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!_collecting) return;
  _writer.Append({std::chrono::system_clock::now(), _session, _user, std::string(kSetUserPropertyRecord),
                  {{std::string(name), std::string(value)}}});
}

void FileAnalytics::SetUserId(std::string_view id) {
  // An empty id clears the user, so later lines have no "user" member.
  _user = id.empty() ? nullptr : std::make_shared<const std::string>(id);
}

void FileAnalytics::LogEvent(std::string_view name, AnalyticsParams params) {
  if (!_collecting) return;
  const auto now = std::chrono::steady_clock::now();
  // A default _lastEvent marks the first event, which keeps the constructor's session. With the
  // default timeout a gap of 31 minutes starts a new session, while one of exactly 30 does not.
  if (_lastEvent != std::chrono::steady_clock::time_point{} && now - _lastEvent > _sessionTimeout) {
    // This makes a new string, since queued records may still share the old one.
    _session = std::make_shared<const std::string>(NewSessionId());
  }
  _lastEvent = now;
  _writer.Append({std::chrono::system_clock::now(), _session, _user, std::string(name), std::move(params)});
}

void FileAnalytics::Flush() {
  if (_check.joinable()) _check.join();
  _writer.Flush();
}

}  // namespace df
