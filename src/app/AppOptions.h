#pragma once
// Command-line flags of the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;
  bool fixedDt = false;
  bool autoplay = false;
  bool debugDraw = false;
  bool help = false;
  bool version = false;
  bool noAnalytics = false;
  bool notifications = false;  // print the reminder schedule and stop
  std::optional<int> level;
  std::optional<int> autoplayDays;  // --days: the bot plays on for this many days
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::uint64_t seed = 1;
  std::string screenshot;
  // Interface buttons pressed by name, one a second from the first second on (pictures of
  // panels, content checks).
  std::vector<std::string> presses;
  std::string scene = "Splash";  // first scene; others for content checks ("CharacterLineup")
  std::filesystem::path dataDir;
  std::filesystem::path saveDir;
  int width = 1280;
  int height = 720;
  // Automation: the JSON-line console, input recording and replay, the log's level.
  bool console = false;
  std::filesystem::path consoleSocket;
  std::filesystem::path record;
  std::filesystem::path replay;
  std::string logLevel = "info";
};

struct ParseResult {
  AppOptions options;
  std::string error;  // one line; empty when the arguments were fine
};

ParseResult ParseArguments(const std::vector<std::string>& args);
std::string UsageText();
// $XDG_DATA_HOME/dayfall, or ~/.local/share/dayfall.
std::filesystem::path DefaultSaveDir();
