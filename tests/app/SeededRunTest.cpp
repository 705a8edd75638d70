// A seeded headless bot run plays the same game wherever the game is built and run from: with
// or without the sound bank the build baked, with the content reached through another path,
// from another working folder, under a larger environment. Only the seed and the content may
// decide what happens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChildExit.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoBankWarning = "is not in the sound bank";

struct Place {
  const char* name;
  bool withoutSoundBank;
  bool dataThroughLongerPath;  // a symlink whose path is much longer than the real one
  bool otherWorkingFolder;
  bool largerEnvironment;
};

struct RunResult {
  int exitCode = -1;
  std::string log;
  std::vector<std::string> dayLines;  // the bot's line per day: outcome, time, quiet spot
  std::string record;                 // the save record's gameplay fields after the run
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fields of the save record the days' play decides; dates and clocks left out.
std::string PlayedFields(const fs::path& prefsFile) {
  const nlohmann::json prefs = nlohmann::json::parse(Read(prefsFile), nullptr, false);
  if (!prefs.is_object() || !prefs.contains("All")) return "no save record";
  const nlohmann::json all = nlohmann::json::parse(prefs["All"]["v"].get<std::string>(), nullptr, false);
  if (!all.is_object()) return "unreadable save record";
  nlohmann::json kept;
  for (const char* key : {"coinCount", "levelInd", "lastPlayedLevelInd", "difficulty", "grenadeCount", "unlockedWeapons"})
    if (all.contains(key)) kept[key] = all[key];
  return kept.dump();
}

pid_t Spawn(const Place& place, const fs::path& scratch, const fs::path& log) {
  fs::path data = fs::path(DAYFALL_SOURCE_DIR) / "data";
  if (place.dataThroughLongerPath) {
    const fs::path deep = scratch / "a-folder-whose-name-makes-the-content-path-much-longer" / "and-deeper-still";
    fs::create_directories(deep);
    fs::create_symlink(data, deep / "data");
    data = deep / "data";
  }
  const fs::path cwd = place.otherWorkingFolder ? scratch : fs::current_path();
  std::vector<std::string> args{std::string(DAYFALL_BINARY_DIR) + "/src/app/dayfall",
                                "--headless", "--fixed-dt", "--autoplay", "--days", "2", "--seed", "1",
                                "--no-analytics", "--data", data.string(), "--save-dir", (scratch / "save").string()};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DAYFALL_SOUNDBANK=", 18) != 0) env.emplace_back(*e);
  if (place.withoutSoundBank) env.emplace_back("DAYFALL_SOUNDBANK=" + (scratch / "no-bank.dfsb").string());
  if (place.largerEnvironment) env.emplace_back("DAYFALL_TEST_PADDING=" + std::string(20000, 'x'));

  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) { return dftest::WaitForExit(pid); }

TEST(SeededRun, PlaysTheSameGameWhereverItIsBuiltAndRunFrom) {
  const Place places[] = {
      {"as built", false, false, false, false},
      {"without the sound bank", true, false, false, false},
      {"content through a longer path, another folder, a larger environment", false, true, true, true},
  };
  const fs::path root = fs::temp_directory_path() / ("dayfall-seeded-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::vector<pid_t> pids;
  std::vector<fs::path> scratches;
  for (const Place& place : places) {
    scratches.push_back(root / std::to_string(scratches.size()));
    fs::create_directories(scratches.back());
    pids.push_back(Spawn(place, scratches.back(), scratches.back() / "log.txt"));
    ASSERT_GT(pids.back(), 0) << place.name << ": the game did not start";
  }
  std::vector<RunResult> results;
  for (size_t i = 0; i < pids.size(); ++i) {
    RunResult r;
    r.exitCode = Wait(pids[i]);
    r.log = Read(scratches[i] / "log.txt");
    std::istringstream lines(r.log);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("day ", 0) == 0) r.dayLines.push_back(line);
    r.record = PlayedFields(scratches[i] / "save" / "prefs.json");
    results.push_back(std::move(r));
  }
  fs::remove_all(root);

  // The comparison means something only if the runs really differ in what they found.
  EXPECT_EQ(results[0].log.find(kNoBankWarning), std::string::npos) << "the build's sound bank was not found";
  EXPECT_NE(results[1].log.find(kNoBankWarning), std::string::npos) << "the sound bank was found after all";

  const RunResult& base = results[0];
  ASSERT_FALSE(base.dayLines.empty()) << base.log;
  for (size_t i = 1; i < results.size(); ++i) {
    EXPECT_EQ(results[i].exitCode, base.exitCode) << places[i].name;
    EXPECT_EQ(results[i].dayLines, base.dayLines) << places[i].name;
    EXPECT_EQ(results[i].record, base.record) << places[i].name;
  }
}

}  // namespace
