#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Preferences.h"

namespace {

namespace fs = std::filesystem;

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
    ASSERT_TRUE(p.WriteTemporary());  // the process dies here, before the rename
    stale = p.temporaryFile();
    EXPECT_EQ(Read(p.file()), before);
  }  // and its lock goes with it

  df::Preferences after;
  after.Open(dir);
  EXPECT_EQ(after.GetInt("coins"), 100);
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

}  // namespace
