// The save record when the disk does not cooperate: a stored record that cannot be read, a
// save that fails, a second copy of the game on the same folder. Progress is never silently
// lost: what cannot be read is kept, what cannot be written is said, in the log and once on
// screen, and the game goes on with the record in memory.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameHarness.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalVars.h"
#include "game/core/SaveNotice.h"
#include "game/core/StartOperations.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Collects the log for the life of a test.
struct CapturedLog {
  CapturedLog() {
    df::SetLogObserver([this](df::LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  ~CapturedLog() { df::SetLogObserver(nullptr); }
  bool Has(std::string_view part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

fs::path FreshDir(const std::string& name) {
  const fs::path d = fs::temp_directory_path() / ("dayfall-game-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::vector<fs::path> Unreadable(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) out.push_back(e.path());
  return out;
}

GameDatas& Record(dftest::GameHarness& h) {
  return *h.engine->world.FindObjectOfType<StartOperations>(true)->gameData;
}

TEST(SaveFailure, AnUnreadableRecordIsKeptAsideBeforeDefaultsAreSavedOverIt) {
  const fs::path dir = FreshDir("inner");
  const std::string stored =
      R"({"All": {"t": "s", "v": "{\"levelInd\": 9, \"coinCount\": 1e400}"}, "UNIQUE_USER_ID": {"t": "s", "v": "00112233445566778899aabbccddeeff"}})";
  std::ofstream(dir / "prefs.json") << stored;
  CapturedLog log;
  dftest::GameHarness h("inner", {1280, 720}, true);
  h.engine->scenes.LoadScene("Splash");
  h.Frames(1);

  const auto kept = Unreadable(dir);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Read(kept[0]), stored);
  EXPECT_TRUE(log.Has("the saved progress could not be read (number out of range")) << log.lines.size();
  EXPECT_EQ(Record(h).levelInd, 1);  // starts fresh, with the first run's coins
  EXPECT_GT(Record(h).coinCount, 0);

  h.engine->Pause(true);
  EXPECT_EQ(Read(kept[0]), stored);
  df::Preferences after;
  h.engine->Shutdown();
  h.runtime.reset();
  h.engine.reset();
  after.Open(dir);
  EXPECT_TRUE(after.movedAside().empty());
  EXPECT_EQ(after.GetString("UNIQUE_USER_ID"), "00112233445566778899aabbccddeeff");  // other keys stay
  GameDatas reread;
  EXPECT_TRUE(reread.OverwriteFromJson(after.GetString("All")));
  fs::remove_all(dir);
}

TEST(SaveFailure, AFailedSaveIsReportedOnceOnScreenAndRetriedAtTheNextSavePoint) {
  CapturedLog log;
  dftest::GameHarness h("failing");
  h.engine->scenes.LoadScene("Splash");
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  SaveNotice* notice = h.engine->world.FindObjectOfType<SaveNotice>(true);
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->panel);
  h.Frames(2);
  EXPECT_FALSE(notice->panel->activeSelf());

  // The save folder turns into a file: nothing can be written there.
  fs::remove_all(h.saveDir);
  std::ofstream(h.saveDir) << "not a folder";
  Record(h).coinCount = 4321;
  h.engine->Pause(true);
  EXPECT_TRUE(log.Has("could not save: ")) << (log.lines.empty() ? "" : log.lines.back());
  EXPECT_TRUE(log.Has("the save folder is not a folder"));
  h.Frames(2);
  EXPECT_TRUE(notice->panel->activeSelf());
  EXPECT_EQ(notice->label->text, "Progress could not be saved: the save folder is not a folder");
  EXPECT_EQ(Record(h).coinCount, 4321);  // the record lives on in memory

  // The folder comes back: the next save point writes what was kept.
  fs::remove(h.saveDir);
  fs::create_directories(h.saveDir);
  h.engine->Pause(true);
  EXPECT_TRUE(log.Has("progress saved again"));
  EXPECT_NE(Read(h.saveDir / "prefs.json").find("4321"), std::string::npos);

  // The notice goes after its few seconds and does not come back for later failures.
  h.Frames(static_cast<int>(notice->showSeconds * 60) + 2);
  EXPECT_FALSE(notice->panel->activeSelf());
  fs::remove_all(h.saveDir);
  std::ofstream(h.saveDir) << "not a folder";
  h.engine->Pause(true);
  h.Frames(2);
  EXPECT_FALSE(notice->panel->activeSelf());
  fs::remove(h.saveDir);
}

TEST(SaveFailure, ASecondCopyOfTheGameReadsTheFolderButDoesNotWriteIt) {
  const fs::path dir = FreshDir("second");
  df::Preferences first;  // the copy already running
  first.Open(dir);
  first.SetString("All", R"({"coinCount": 55, "levelInd": 4})");
  ASSERT_TRUE(first.Save());
  const std::string before = Read(dir / "prefs.json");

  CapturedLog log;
  dftest::GameHarness h("second", {1280, 720}, true);
  h.engine->scenes.LoadScene("Splash");
  h.Frames(1);
  EXPECT_EQ(Record(h).coinCount, 55);
  EXPECT_TRUE(log.Has("another copy of the game is using the save folder"));
  EXPECT_TRUE(log.Has("will not save"));
  Record(h).coinCount = 1;
  h.engine->Pause(true);
  EXPECT_EQ(Read(dir / "prefs.json"), before);
  ASSERT_TRUE(h.RunUntilScene("Menu"));
  h.Frames(2);
  SaveNotice* notice = h.engine->world.FindObjectOfType<SaveNotice>(true);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->panel->activeSelf());
  EXPECT_EQ(notice->label->text, "Progress is not saved: the game is already running");
  fs::remove_all(dir);
}

}  // namespace
