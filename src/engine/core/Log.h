#pragma once
// The leveled log: one line per call, to standard error and, once opened, to a file. The
// game logs little (scene changes, level start and end, deaths, stages, saves); at the
// default level, info, a session writes a handful of lines. Depends on the standard library
// only, so any layer (and the flag parser, before an engine exists) can report through it.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace df {

enum class LogLevel : int { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// "debug", "info", "warn", "error", "off"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);
const char* LogLevelName(LogLevel level);

void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();
inline bool LogEnabled(LogLevel level) { return level != LogLevel::Off && level >= GetLogLevel(); }

// Appends to `file` from now on, after moving a file over 1 MiB aside to `file`.1 so the
// log never grows without bound. False (with the reason in `error`) when it cannot be opened;
// standard error still gets every line.
bool OpenLogFile(const std::filesystem::path& file, std::string* error = nullptr);
void CloseLogFile();
// Standard error on or off (the file, when open, still gets every line).
void SetLogToStderr(bool on);

// Sees every line that passes the level, after the sinks; tests capture through it.
using LogObserver = std::function<void(LogLevel, std::string_view)>;
void SetLogObserver(LogObserver observer);

// One line; a newline inside `message` is written as a space so a line stays a line.
void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view message) { Log(LogLevel::Debug, message); }
inline void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
inline void LogWarn(std::string_view message) { Log(LogLevel::Warn, message); }
inline void LogError(std::string_view message) { Log(LogLevel::Error, message); }

}  // namespace df
