/*
 * Tests the saved key-value store against real files: round trips, interrupted writes, broken or
 * odd files, a second store on the same folder and saves that fail. Each test works in its own
 * scratch folder and opens Preferences objects on it. Their lifetimes matter, because an open
 * store holds a lock on its folder until it is destroyed; inner scopes therefore stand for one run
 * of the game ending before the next begins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "engine/core/Preferences.h"

namespace {

namespace fs = std::filesystem;

// Removes what an earlier run left and returns the path without creating the folder. Tests that
// write files there themselves must create it first.
fs::path Scratch(const char* name) {
  fs::path p = fs::temp_directory_path() / ("dayfall-prefs-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  return p;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Preferences, KeysOfEachKindSurviveASave) {
  const fs::path dir = Scratch("kinds");
  {
    // The scope ends before `q` opens the folder, so the values read below come from disk and the
    // lock is free again.
    df::Preferences p;
    p.Open(dir);
    p.SetString("All", "{\"coinCount\":5}");
    p.SetInt("n", 7);
    p.SetFloat("f", 0.25f);
    p.SetInt("gone", 1);
    p.DeleteKey("gone");
    ASSERT_TRUE(p.Save()) << p.lastError();
  }
  df::Preferences q;
  q.Open(dir);
  EXPECT_EQ(q.GetString("All"), "{\"coinCount\":5}");
  EXPECT_EQ(q.GetInt("n"), 7);
  EXPECT_FLOAT_EQ(q.GetFloat("f"), 0.25f);
  EXPECT_FALSE(q.HasKey("gone"));
  EXPECT_EQ(q.GetInt("f", -1), -1);  // a key of another kind reads as the fallback
  fs::remove_all(dir);
}

TEST(Preferences, AWriteInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
  const fs::path dir = Scratch("interrupted");
  std::string before;
  fs::path stale;
  {
    df::Preferences p;
    p.Open(dir);
    p.SetInt("coins", 100);
    ASSERT_TRUE(p.Save());
    before = Read(p.file());
    p.SetInt("coins", 5);
    // Does the part of a save that comes before the rename: the new value 5 is in the temporary
    // file while the real one still holds 100.
    ASSERT_TRUE(p.WriteTemporary());  // the process dies here, before the rename
    stale = p.temporaryFile();
    EXPECT_EQ(Read(p.file()), before);
  }  // and its lock goes with it

  df::Preferences after;
  after.Open(dir);
  EXPECT_EQ(after.GetInt("coins"), 100);
  // A leftover temporary file does not count as a broken store: nothing is moved aside and the
  // folder stays writable.
  EXPECT_TRUE(after.movedAside().empty());
  EXPECT_TRUE(after.readOnlyReason().empty());
  EXPECT_FALSE(fs::exists(stale));  // the next game to hold the folder clears what the dead one left
  after.SetInt("coins", 6);
  ASSERT_TRUE(after.Save());
  EXPECT_FALSE(fs::exists(after.temporaryFile()));
  fs::remove_all(dir);
}

TEST(Preferences, UnreadableStoreIsMovedAsideAndNeverOverwritten) {
  const fs::path dir = Scratch("unreadable");
  fs::create_directories(dir);
  // Three ways to be unreadable: JSON cut off in the middle, valid JSON that is not an object, and
  // an object whose entry is a bare number instead of a record like the one in the first text.
  for (const char* broken : {"{\"All\": {\"t\": \"s\", \"v\": \"trunc", "[1, 2]", "{\"x\": 5}"}) {
    std::ofstream(dir / "prefs.json") << broken;
    df::Preferences p;
    p.Open(dir);
    EXPECT_FALSE(p.HasKey("All")) << broken;
    ASSERT_FALSE(p.movedAside().empty()) << broken;
    EXPECT_EQ(Read(p.movedAside()), broken);
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    p.SetInt("fresh", 1);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Read(p.movedAside()), broken);  // the rescued copy stays as it was
    fs::remove(dir / "prefs.json");
  }
  fs::remove_all(dir);
}

TEST(Preferences, OnlyARegularFileIsReadAndALinkedStoreKeepsItsLink) {
  const fs::path dir = Scratch("kinds-of-file");
  fs::create_directories(dir);
  // A FIFO would block the start for ever; a folder cannot be read. Both go aside unopened.
  ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0644), 0);
  {
    df::Preferences p;
    p.Open(dir);
    ASSERT_FALSE(p.movedAside().empty());
    // It is still a FIFO under its new name, so it was renamed and not copied.
    EXPECT_TRUE(fs::is_fifo(p.movedAside()));
    p.SetInt("coins", 1);
    ASSERT_TRUE(p.Save());
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.json"));
  }
  fs::remove_all(dir);

  // The store is a link to a file elsewhere (a synced folder, say): saving writes through it.
  const fs::path elsewhere = Scratch("link-target");
  fs::create_directories(elsewhere);
  fs::create_directories(dir);
  {
    df::Preferences p;
    // Builds the real store in its own folder first and closes it, so its lock is gone before the
    // linked folder is used.
    p.Open(elsewhere);
    p.SetInt("coins", 7);
    ASSERT_TRUE(p.Save());
  }
  fs::create_symlink(elsewhere / "prefs.json", dir / "prefs.json");
  {
    df::Preferences p;
    p.Open(dir);
    EXPECT_EQ(p.GetInt("coins"), 7);
    p.SetInt("coins", 8);
    ASSERT_TRUE(p.Save()) << p.lastError();
  }
  // Renaming a new file over the link would have replaced it with a regular file. The save must
  // therefore have replaced the file the link points to, which `q` confirms by reading 8 there.
  EXPECT_TRUE(fs::is_symlink(dir / "prefs.json"));
  df::Preferences q;
  q.Open(elsewhere);
  EXPECT_EQ(q.GetInt("coins"), 8);
  fs::remove_all(dir);
  fs::remove_all(elsewhere);
}

TEST(Preferences, ASecondStoreOnTheSameFolderReadsButNeverWrites) {
  const fs::path dir = Scratch("two");
  df::Preferences first;
  first.Open(dir);
  first.SetInt("coins", 10);
  ASSERT_TRUE(first.Save());
  EXPECT_TRUE(first.readOnlyReason().empty());

  {
    df::Preferences second;
    second.Open(dir);
    EXPECT_EQ(second.GetInt("coins"), 10);
    EXPECT_NE(second.readOnlyReason().find("another copy of the game"), std::string::npos);
    // Different temporary names keep the two stores from touching each other's half-written file.
    EXPECT_NE(second.temporaryFile(), first.temporaryFile());
    second.SetInt("coins", 99);
    EXPECT_FALSE(second.Save());
    // The refused save reports the same reason that was set on opening, so a caller can show
    // either.
    EXPECT_EQ(second.lastError(), second.readOnlyReason());
  }
  first.SetInt("coins", 11);
  ASSERT_TRUE(first.Save());
  df::Preferences check;
  check.Open(dir);  // read-only while `first` lives, which is all a check needs
  EXPECT_EQ(check.GetInt("coins"), 11);
  fs::remove_all(dir);
}

TEST(Preferences, FailedSavesSayWhyAndKeepTheStoreInMemory) {
  const fs::path dir = Scratch("fails");
  df::Preferences p;
  p.Open(dir);
  p.SetInt("coins", 3);
  ASSERT_TRUE(p.Save());
  struct Case {
    const char* what;
    void (*breakIt)(const fs::path&);
    const char* why;
  };
  // Each entry pulls the folder away from under an open store in its own way and names the words
  // the error must contain.
  const Case cases[] = {
      {"folder replaced by a file", [](const fs::path& d) { fs::remove_all(d); std::ofstream(d) << "x"; },
       "the save folder is not a folder"},
      {"folder removed", [](const fs::path& d) { fs::remove_all(d); }, "the save folder does not exist"},
  };
  for (const Case& c : cases) {
    c.breakIt(dir);
    p.SetInt("coins", 4);
    EXPECT_FALSE(p.Save()) << c.what;
    EXPECT_NE(p.lastError().find(c.why), std::string::npos) << c.what << ": " << p.lastError();
    // The failed save must not roll back the new value; it stays readable in memory.
    EXPECT_EQ(p.GetInt("coins"), 4);
    fs::remove_all(dir);
    // With the folder back, the same object saves again without being reopened, which also sets up
    // the next case.
    fs::create_directories(dir);
    EXPECT_TRUE(p.Save()) << c.what << ": " << p.lastError();  // and the next try works
  }
  fs::remove_all(dir);
}

}  // namespace
