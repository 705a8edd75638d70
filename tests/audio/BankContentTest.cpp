// The baked bank against the table it was made from, and the tool's own guarantees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBank.h"

namespace {

using json = nlohmann::ordered_json;

// The last two arguments make bad JSON throw and let the table contain comments. A file that
// cannot be opened reads as empty input and throws as well.
json Table() {
  std::ifstream f(std::string(DAYFALL_SOURCE_DIR) + "/data/audio/sounds.json");
  return json::parse(f, nullptr, true, true);
}

// One bank is shared by the tests of this process. The flag is set before loading, so a failed
// load is reported once, in whichever test asks first, and is not tried again.
const df::AudioBank& Bank() {
  static df::AudioBank bank;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    df::SoundBankStatus st = bank.Load(DAYFALL_SOUNDBANK_FILE);
    EXPECT_TRUE(st.ok) << st.detail;
  }
  return bank;
}

float Peak(const df::AudioClip& c) {
  int p = 0;
  // Widening to int lets -32768 become 32768, so a full-scale negative sample gives exactly 1.0. A
  // clip without samples gives 0.
  for (int16_t s : c.samples()) p = std::max(p, std::abs(int(s)));
  return p / 32768.0f;
}

TEST(BankContent, EveryTableEntryHasAllItsVariants) {
  json t = Table();
  // the fixed ids the game asks for, and the impact sounds of props
  const std::set<int> ids = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                             21, 22, 23, 24, 25, 26, 34, 35, 43, 45, 48, 50, 51, 52, 53, 54, 55, 56, 57, 65, 66,
                             67, 68, 69};
  std::set<int> seen;
  for (auto& e : t["sfx"]) {
    seen.insert(e["id"].get<int>());
    // Variants are numbered from 0, so an entry with 3 of them needs the names ending in /0, /1
    // and /2. A missing clip ends the test, because the checks below read through the pointer.
    for (int v = 0; v < e["variants"].get<int>(); ++v) {
      std::string name = "sfx/" + e["name"].get<std::string>() + "/" + std::to_string(v);
      auto clip = Bank().Find(name);
      ASSERT_TRUE(clip) << name;
      EXPECT_GT(clip->length(), 0.02f) << name;
      EXPECT_GT(Peak(*clip), 0.2f) << name << " is nearly silent";
    }
  }
  // The check goes one way: the table may hold ids that are not in the list, but not lack one that
  // is.
  for (int id : ids) EXPECT_TRUE(seen.count(id)) << "no entry for id " << id;
  // sounds that repeat often must not repeat identically
  for (const char* name : {"Footstep", "EnemyHit", "ZombieIdle", "ZombieHit"}) {
    auto a = Bank().Find(std::string("sfx/") + name + "/0"), b = Bank().Find(std::string("sfx/") + name + "/1");
    ASSERT_TRUE(a && b);
    // The sample data is compared rather than the pointers, so two separate clips with the same
    // sound fail.
    EXPECT_NE(a->samples(), b->samples()) << name;
  }
}

TEST(BankContent, VoicesWeaponsAndMusic) {
  json t = Table();
  for (const char* list : {"playerVoice", "enemyVoices"}) {
    std::set<int> lines;
    std::string prefix = std::string(list) == "playerVoice" ? "player/" : "enemy/";
    for (auto& l : t[list]["lines"]) {
      lines.insert(l["id"].get<int>());
      // A line has one clip for each of its texts, numbered by the text's position.
      for (size_t v = 0; v < l["texts"].size(); ++v)
        EXPECT_TRUE(Bank().Find(prefix + l["name"].get<std::string>() + "/" + std::to_string(v)));
    }
    // The ids must be exactly 0 to 7, so a missing id and an extra one both fail; the set hides an
    // id used twice.
    EXPECT_EQ(lines, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7})) << list;
  }
  // Types map a weapon type to a family name, and the clips are stored by family, so several types
  // can share one shot.
  for (auto& [type, fam] : t["weapons"]["types"].items()) {
    auto shot = Bank().Find("weapon/" + fam.get<std::string>() + "/shoot/0");
    EXPECT_TRUE(shot) << type;
  }
  for (auto& [fam, def] : t["weapons"]["families"].items())
    for (auto& [part, n] : def["parts"].items())
      for (int v = 0; v < n.get<int>(); ++v)
        EXPECT_TRUE(Bank().Find("weapon/" + fam + "/" + part + "/" + std::to_string(v))) << fam << " " << part;
  EXPECT_TRUE(Bank().Find("weapon/revolver/revolve/0"));

  // stealth layers run in step, so they must be exactly as long as each other
  auto& stealth = t["music"]["scenes"]["Level"]["stealthMusics"];
  ASSERT_GE(stealth.size(), 2u);
  uint32_t frames = 0;
  for (auto& s : stealth) {
    auto clip = Bank().Find("music/" + s["name"].get<std::string>());
    ASSERT_TRUE(clip);
    // Zero means no length taken yet: the first layer sets the length the others must match.
    if (!frames) frames = clip->frames();
    EXPECT_EQ(clip->frames(), frames);
  }
  EXPECT_GE(t["music"]["scenes"]["Level"]["stageMusics"].size(), 3u);
  for (auto& tr : t["music"]["tracks"]) {
    auto clip = Bank().Find("music/" + tr["name"].get<std::string>());
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 15.0f);
  }
}

// A loop's seam is heard once per pass: the jump from its last sample back to its first must
// look like any other step inside the clip, not like an outlier among them.
TEST(BankContent, LoopsAreSeamless) {
  json t = Table();
  std::vector<std::string> loops;
  for (auto& tr : t["music"]["tracks"]) loops.push_back("music/" + tr["name"].get<std::string>());
  for (auto& e : t["sfx"])
    if (e["loop"].get<bool>())
      for (int v = 0; v < e["variants"].get<int>(); ++v)
        loops.push_back("sfx/" + e["name"].get<std::string>() + "/" + std::to_string(v));
  // Burst parts carry no loop flag in the table, only a variant count, so they are added as loops
  // by their part name.
  for (auto& [fam, def] : t["weapons"]["families"].items())
    if (def["parts"].contains("burst"))
      for (int v = 0; v < def["parts"]["burst"].get<int>(); ++v) loops.push_back("weapon/" + fam + "/burst/" + std::to_string(v));
  ASSERT_GE(loops.size(), 10u);
  for (const std::string& name : loops) {
    auto clip = Bank().Find(name);
    ASSERT_TRUE(clip) << name;
    const auto& s = clip->samples();
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    // This puts the 99.9th percentile step at its sorted place without sorting the rest: of 48000
    // steps it is index 47952, with 47 steps after it. Using the largest step instead would let a
    // single click inside the clip excuse an equally loud seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    int usual = steps[steps.size() * 999 / 1000];
    int seam = std::abs(int(s.front()) - int(s.back()));
    EXPECT_LE(seam, usual) << name;
  }
}

// The tool's error output goes to a file beside the bank, named after it with .err added, where
// the tests read it back. The result is the raw status of std::system, so compare it only with 0.
int RunTool(const std::string& table, const std::string& out) {
  std::string cmd = std::string("\"") + DAYFALL_SOUNDBANK_TOOL + "\" --quiet --no-espeak --jobs 2 --table \"" + table +
                    "\" --out \"" + out + "\" 2>\"" + out + ".err\"";
  return std::system(cmd.c_str());
}

// Binary mode keeps the bytes exact for comparing banks. A file that cannot be opened gives an
// empty string.
std::string Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SoundBankTool, DeterministicWithFormantVoicesAndNamesBadFields) {
  std::string dir = ::testing::TempDir();
  json t = Table();
  // A small table: two effects, one voice line each, one weapon family, the stealth layers.
  json small = t;
  // These positions refer to the full table, so reordering it changes what is picked. The first
  // player line must stay the one named Start, since its clip is looked up by that name below.
  small["sfx"] = json::array({t["sfx"][6], t["sfx"][3]});
  small["playerVoice"]["lines"] = json::array({t["playerVoice"]["lines"][0]});
  small["enemyVoices"]["lines"] = json::array({t["enemyVoices"]["lines"][1]});
  small["weapons"]["families"] = json::object({{"pistol", t["weapons"]["families"]["pistol"]}});
  small["weapons"]["types"] = json::object({{"Pistol1", "pistol"}});
  small["music"]["tracks"] = json::array({t["music"]["tracks"][4], t["music"]["tracks"][5]});
  small["music"]["scenes"] = json::object();
  std::string table = dir + "small_sounds.json";
  // The temporary stream is closed at the end of this statement, so the whole table is on disk
  // before the tool reads it.
  std::ofstream(table) << small.dump(1);

  ASSERT_EQ(RunTool(table, dir + "a.dfsb"), 0) << Slurp(dir + "a.dfsb.err");
  ASSERT_EQ(RunTool(table, dir + "b.dfsb"), 0);
  std::string a = Slurp(dir + "a.dfsb");
  // Two unreadable files would compare equal as empty strings, so this must hold for the next
  // check to mean anything.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, Slurp(dir + "b.dfsb")) << "same table, different bank";
  df::AudioBank bank;
  ASSERT_TRUE(bank.Load(dir + "a.dfsb").ok);
  auto line = bank.Find("player/Start/0");
  ASSERT_TRUE(line);  // spoken by the formant fallback
  EXPECT_GT(line->length(), 0.2f);
  EXPECT_GT(Peak(*line), 0.3f);

  struct Case {
    // Each function breaks one field, and expect is the text that must appear somewhere in the
    // tool's error output. Positions count within the small table: sfx[1] here is entry 3 of the
    // full one.
    std::function<void(json&)> damage;
    const char* expect;
  } cases[] = {
      {[](json& j) { j["sfx"][1]["recipe"] = "kazoo"; }, "sfx[1].recipe: unknown recipe 'kazoo'"},
      {[](json& j) { j["sfx"][0].erase("variants"); }, "sfx[0].variants: missing"},
      {[](json& j) { j["weapons"]["families"]["pistol"]["parts"]["revolve"] = 1; }, "weapons.families.pistol.parts.revolve"},
      {[](json& j) { j["music"]["tracks"][0]["style"] = "polka"; }, "music.tracks[0].style"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the damage from piling up, so the error can only come from
    // this case's field.
    json bad = small;
    c.damage(bad);
    std::ofstream(table) << bad.dump(1);
    EXPECT_NE(RunTool(table, dir + "c.dfsb"), 0);
    std::string err = Slurp(dir + "c.dfsb.err");
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
}

}  // namespace
