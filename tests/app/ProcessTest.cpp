// The game as a process that the world stops: quit signals, kills at random moments during
// play and during saves, a disk that fills up. Progress on disk is always a whole record, and
// never older than the last save that finished.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChildExit.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("dayfall-process-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game with its output going to `log`.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> all{std::string(DAYFALL_BINARY_DIR) + "/src/app/dayfall"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) { return dftest::WaitForExit(pid); }

// Whether the game ended, leaving it to Wait to collect.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Whether the game `pid` has its store open: it holds the lock file's descriptor. The lock
// file itself outlives every game, so that it exists says nothing of the one now starting.
bool HasStoreOpen(pid_t pid, const fs::path& lockFile) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code linkError;
    if (fs::read_symlink(e.path(), linkError) == lockFile) return true;
  }
  return false;
}

// Blocks until the game opened the store in `dir` (its quit handlers are in place by then),
// or it ended first. Bounded by a generous limit for slow and loaded machines.
bool WaitForStoreOpen(const fs::path& dir, pid_t pid) {
  const fs::path lockFile = fs::canonical(dir) / "prefs.json.lock";
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < limit) {
    if (HasStoreOpen(pid, lockFile)) return true;
    if (Ended(pid)) return false;
    ::poll(nullptr, 0, 2);
  }
  return false;
}

// Sees the game's save begin: the temporary file it writes before renaming it over the store.
// Watching starts at construction, so a save that begins and ends before the wait still counts.
class SaveWatch {
 public:
  explicit SaveWatch(const fs::path& dir) : _fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    ::inotify_add_watch(_fd, dir.c_str(), IN_CREATE);
  }
  ~SaveWatch() { ::close(_fd); }
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

  // Blocks until a save began, or the game ended first; bounded for slow and loaded machines.
  bool WaitForStart(pid_t pid) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit) {
      pollfd p{_fd, POLLIN, 0};
      ::poll(&p, 1, 50);
      alignas(inotify_event) char buf[4096];
      ssize_t n = 0;
      while ((n = ::read(_fd, buf, sizeof buf)) > 0) {
        for (const char* at = buf; at < buf + n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(at);
          if (e->len > 0 && std::string(e->name).rfind("prefs.json.tmp", 0) == 0) return true;
          at += sizeof(inotify_event) + e->len;
        }
      }
      if (Ended(pid)) return false;
    }
    return false;
  }

 private:
  int _fd;
};

// The save record as the game would read it back: a whole store and a whole record inside.
struct Stored {
  bool whole = false;
  Json record;
};
Stored Load(const fs::path& dir) {
  Stored s;
  try {
    const Json store = Json::parse(Read(dir / "prefs.json"));
    s.record = Json::parse(store.at("All").at("v").get<std::string>());
    s.whole = s.record.is_object() && s.record.contains("lastLoginTime");
  } catch (const Json::exception&) {
  }
  return s;
}

void WriteStore(const fs::path& dir, int levelInd, int lastPlayed) {
  Json record = {{"coinCount", 900}, {"levelInd", levelInd}, {"lastPlayedLevelInd", lastPlayed},
                 {"year", 2038},     {"qualityInd", 0},      {"unlockedWeapons", {false, false, false}},
                 {"lastLoginTime", ""}};
  Json store = {{"All", {{"t", "s"}, {"v", record.dump()}}}};
  std::ofstream(dir / "prefs.json") << store.dump();
}

TEST(Process, QuitSignalsSaveAndExitCleanlyHeadless) {
  for (int sig : {SIGTERM, SIGINT}) {
    const fs::path dir = Scratch("signal" + std::to_string(sig));
    WriteStore(dir, 12, 3);
    const pid_t pid =
        Spawn({"--headless", "--log-level", "warn", "--level", "7", "--save-dir", dir.string()}, dir / "log.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForStoreOpen(dir, pid)) << Read(dir / "log.txt");
    ::kill(pid, sig);
    EXPECT_EQ(Wait(pid), 0) << strsignal(sig) << ": " << Read(dir / "log.txt");
    const Stored s = Load(dir);
    ASSERT_TRUE(s.whole) << strsignal(sig);
    EXPECT_EQ(s.record["levelInd"], 12);
    EXPECT_EQ(Read(dir / "log.txt"), "");
    fs::remove_all(dir);
  }
}

// Killed at random moments, seeded: during play, and a few milliseconds after the save that a
// quit signal starts has begun. Every time, the store reads back whole and holds either
// what the last finished save wrote or what the killed game was about to write.
TEST(Process, KillsDuringPlayAndSavesNeverLoseOrRewindProgress) {
  const fs::path dir = Scratch("kills");
  WriteStore(dir, 20, 1);
  std::mt19937 rng(1234);
  int lastPlayed = 1;
  int saves = 0;  // kills that came after a finished save: how much of the run was tested
  constexpr int kKills = 60;
  for (int i = 0; i < kKills; ++i) {
    const int level = 2 + i % 18;  // within the saved progress, so each run moves lastPlayedLevelInd
    const pid_t pid = Spawn({"--headless", "--fixed-dt", "--autoplay", "--level", std::to_string(level), "--seed",
                             std::to_string(i), "--save-dir", dir.string()},
                            dir / "log.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForStoreOpen(dir, pid)) << "run " << i << ": " << Read(dir / "log.txt");
    // The moments vary the kill; what is checked does not depend on them.
    const bool duringSave = i % 2 == 1;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(100000, 400000)(rng)));
    if (duringSave) {
      // The kill lands within a few milliseconds of the save at quit beginning, however long
      // a loaded machine takes to get there.
      SaveWatch watch(dir);
      ::kill(pid, SIGTERM);
      watch.WaitForStart(pid);
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
    }
    ::kill(pid, SIGKILL);
    Wait(pid);

    const Stored s = Load(dir);
    ASSERT_TRUE(s.whole) << "after kill " << i << ": " << Read(dir / "prefs.json");
    EXPECT_EQ(s.record["levelInd"], 20) << "after kill " << i;
    const int now = s.record["lastPlayedLevelInd"];
    EXPECT_TRUE(now == lastPlayed || now == level) << "after kill " << i << ": " << now;
    saves += now != lastPlayed;
    lastPlayed = now;
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
  }
  RecordProperty("finishedSaves", saves);
  std::printf("%d of %d kills came after a finished save\n", saves, kKills);
  // The log holds nothing but what a killed game may have said of its own quit.
  const std::string log = Read(dir / "log.txt");
  EXPECT_EQ(log.find("could not"), std::string::npos) << log;
  fs::remove_all(dir);
}

// A small tmpfs filled to the last byte, then made read-only; needs root (mount), skipped
// otherwise.
TEST(Process, AFullOrReadOnlyDiskKeepsTheOldSaveReportsAndPlaysOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
  const fs::path dir = Scratch("full");
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  WriteStore(dir, 9, 2);
  const std::string before = Read(dir / "prefs.json");
  {
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  std::ofstream(dir / "filler-tail", std::ios::binary) << std::string(4096, 'x');  // the last partial block
  const fs::path log = fs::temp_directory_path() / ("dayfall-process-" + std::to_string(::getpid()) + "-full.log");
  fs::remove(log);
  const pid_t pid = Spawn({"--headless", "--fixed-dt", "--level", "3", "--frames", "400", "--save-dir", dir.string()}, log);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(Wait(pid), 0) << Read(log);  // the game went on and ended normally
  EXPECT_NE(Read(log).find("could not save: "), std::string::npos) << Read(log);
  EXPECT_NE(Read(log).find("the disk is full"), std::string::npos) << Read(log);
  EXPECT_EQ(Read(dir / "prefs.json"), before);

  // The same folder made read-only: said as such, the old save stays, the game plays on.
  ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << std::strerror(errno);
  fs::remove(log);
  const pid_t again = Spawn({"--headless", "--fixed-dt", "--level", "3", "--frames", "400", "--save-dir", dir.string()}, log);
  ASSERT_GT(again, 0);
  EXPECT_EQ(Wait(again), 0) << Read(log);
  EXPECT_NE(Read(log).find("the save folder is read-only"), std::string::npos) << Read(log);
  EXPECT_EQ(Read(dir / "prefs.json"), before);
  ::umount(dir.c_str());
  fs::remove_all(dir);
  fs::remove(log);
}

}  // namespace
