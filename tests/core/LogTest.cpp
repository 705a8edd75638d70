// The leveled log: what passes a level, one line per call, the file beside stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Collects log output in `lines` for as long as it lives and then restores the log settings, which
// are shared by the whole process. The destructor does this even when an ASSERT leaves the test
// early.
struct LogCapture {
  LogCapture() {
    df::SetLogToStderr(false);
    df::SetLogObserver([this](df::LogLevel l, std::string_view m) { lines.push_back(df::LogLevelName(l) + (": " + std::string(m))); });
  }
  ~LogCapture() {
    // The observer captures `this`, so it has to be removed before the object is gone.
    df::SetLogObserver(nullptr);
    df::CloseLogFile();
    df::SetLogToStderr(true);
    df::SetLogLevel(df::LogLevel::Info);
  }
  std::vector<std::string> lines;
};

TEST(Log, LevelsFilterAndEveryCallIsOneLine) {
  LogCapture capture;
  df::SetLogLevel(df::LogLevel::Info);
  df::LogDebug("hidden at info");
  df::LogInfo("scene Menu");
  df::LogWarn("two\nlines");
  df::SetLogLevel(df::LogLevel::Error);
  df::LogWarn("hidden at error");
  df::LogError("kept");
  df::SetLogLevel(df::LogLevel::Off);
  df::LogError("nothing at off");
  // The line break in "two\nlines" has become a space, and Off holds back even errors.
  EXPECT_EQ(capture.lines, (std::vector<std::string>{"info: scene Menu", "warn: two lines", "error: kept"}));

  df::LogLevel parsed = df::LogLevel::Off;
  for (const char* name : {"debug", "info", "warn", "error", "off"}) {
    ASSERT_TRUE(df::ParseLogLevel(name, parsed)) << name;
    EXPECT_STREQ(df::LogLevelName(parsed), name);
  }
  // Names must match exactly: upper case and a trailing space are both refused.
  for (const char* bad : {"", "INFO", "verbose", "info "}) EXPECT_FALSE(df::ParseLogLevel(bad, parsed)) << bad;
}

TEST(Log, TheFileGetsStampedLinesAndABigOneIsMovedAside) {
  LogCapture capture;
  const fs::path dir = fs::temp_directory_path() / ("dayfall-log-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "dayfall.log";
  fs::create_directories(dir);
  // 1048576 + 10 bytes of filler, enough for OpenLogFile to move the old file to dayfall.log.1.
  std::ofstream(file) << std::string((1u << 20) + 10, 'x');
  ASSERT_TRUE(df::OpenLogFile(file));
  df::LogInfo("level 1 started");
  df::CloseLogFile();
  EXPECT_TRUE(fs::exists(dir / "dayfall.log.1"));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Z [info] level 1 started\n"), std::string::npos) << text.str();
  // Under 100 characters means that none of the filler was carried into the new file.
  EXPECT_LT(text.str().size(), 100u);
  fs::remove_all(dir);

  std::string error;
  EXPECT_FALSE(df::OpenLogFile("/proc/no-such-dir/dayfall.log", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
