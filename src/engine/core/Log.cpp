/*
 * Filters messages by level, then writes each one that passes as a single line to the enabled
 * sinks. Log checks the atomic level without the lock, flattens the text, writes under the mutex
 * and calls the observer once the lock is released. The setters and the file functions change the
 * same shared state, so a setting holds for the whole process.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

namespace df {
namespace {

constexpr std::uintmax_t kRotateBytes = 1u << 20;

// The one process-wide sink: the log outlives engines (flags are parsed before one exists)
// and work off the main loop may report too, hence the lock. The level is read on every
// call, so it is an atomic apart from the lock.
struct LogState {
  std::mutex mutex;
  std::atomic<LogLevel> level{LogLevel::Info};
  bool toStderr = true;
  std::FILE* file = nullptr;
  LogObserver observer;
};

// Built on first use, so code that runs during static initialisation can already log.
LogState& State() {
  static LogState state;
  return state;
}

std::string Sanitised(std::string_view message) {
  std::string line(message);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

bool ParseLogLevel(std::string_view text, LogLevel& out) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::Off}) {
    if (text == LogLevelName(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  return "off";
}

void SetLogLevel(LogLevel level) { State().level.store(level, std::memory_order_relaxed); }

LogLevel GetLogLevel() { return State().level.load(std::memory_order_relaxed); }

bool OpenLogFile(const std::filesystem::path& file, std::string* error) {
  // Closing first means a failed open leaves no log file at all, not the earlier one.
  CloseLogFile();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // For a missing file file_size returns the largest value, which passes the size test; ec, set by
  // that same call, is what stops the rename. The call must stay left of the !ec check.
  if (std::filesystem::file_size(file, ec) > kRotateBytes && !ec) {
    std::filesystem::path old = file;
    old += ".1";
    // Replaces an earlier .1, so one old log is kept at most.
    std::filesystem::rename(file, old, ec);
  }
  std::FILE* f = std::fopen(file.c_str(), "a");
  if (!f) {
    if (error) *error = "cannot open the log file " + file.string();
    return false;
  }
  std::lock_guard lock(State().mutex);
  State().file = f;
  return true;
}

void CloseLogFile() {
  std::lock_guard lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void SetLogToStderr(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStderr = on;
}

void SetLogObserver(LogObserver observer) {
  std::lock_guard lock(State().mutex);
  State().observer = std::move(observer);
}

void Log(LogLevel level, std::string_view message) {
  if (!LogEnabled(level)) return;
  const std::string line = Sanitised(message);
  // Copied under the lock but called after it: the mutex is not recursive, so an observer that
  // logs or replaces itself would otherwise deadlock.
  LogObserver observer;
  {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    if (s.toStderr) std::fprintf(stderr, "dayfall [%s] %s\n", LogLevelName(level), line.c_str());
    if (s.file) {
      std::fprintf(s.file, "%s [%s] %s\n", UtcStamp().c_str(), LogLevelName(level), line.c_str());
      // Flushed per line, so a crash does not lose lines still in the stdio buffer.
      std::fflush(s.file);
    }
    observer = s.observer;
  }
  if (observer) observer(level, line);
}

}  // namespace df
