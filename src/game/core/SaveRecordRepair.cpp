#include "game/core/SaveRecordRepair.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/platform/Application.h"

namespace {

class Repairs {
 public:
  explicit Repairs(std::vector<std::string>& out) : _out(out) {}

  void Int(const char* field, int& v, int lo, int hi) {
    hi = std::max(lo, hi);
    const int fixed = std::clamp(v, lo, hi);
    if (fixed == v) return;
    _out.push_back(std::string(field) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                   std::to_string(hi) + "; set to " + std::to_string(fixed));
    v = fixed;
  }

  void Float(const char* field, float& v, float lo, float hi, float ifNotANumber) {
    const float fixed = std::isnan(v) ? ifNotANumber : std::clamp(v, lo, hi);
    if (fixed == v) return;
    _out.push_back(std::string(field) + " " + Short(v) + " is outside " + Short(lo) + ".." + Short(hi) +
                   "; set to " + Short(fixed));
    v = fixed;
  }

  // "yyyyMMddHHmmss" or empty (no date set yet).
  void Date(const char* field, std::string& v) {
    const bool ok = v.empty() || (v.size() == 14 && std::all_of(v.begin(), v.end(), [](unsigned char c) {
                                    return std::isdigit(c) != 0;
                                  }));
    if (ok) return;
    _out.push_back(std::string(field) + " \"" + v.substr(0, 40) + "\" is not a date (yyyyMMddHHmmss); cleared");
    v.clear();
  }

  void Note(std::string line) { _out.push_back(std::move(line)); }

 private:
  static std::string Short(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
  }
  std::vector<std::string>& _out;
};

constexpr int kNoLimit = 1 << 30;

// The highest valid index of a list, or no limit when the configuration lacks the list: then
// nothing is known, and a saved index is no reason to throw progress away.
int LastIndex(size_t count) { return count == 0 ? kNoLimit : static_cast<int>(std::min<size_t>(count, kNoLimit)) - 1; }
int Count(size_t count) { return count == 0 ? kNoLimit : static_cast<int>(std::min<size_t>(count, kNoLimit)); }

// The streak's day is a gift of the list, counted from its start moments: a day outside the
// list, or a streak under way whose moments cannot be read, starts again at day 1.
void RepairCheckin(GameDatas& d, const DynamicConfig& dc, Repairs& r) {
  const int last = LastIndex(dc.checkinDays.size());
  if (d.checkinDay < 0 || d.checkinDay > last) {
    r.Note("checkinDay " + std::to_string(d.checkinDay) + " is outside 0.." + std::to_string(last) +
           "; the streak starts again at day 1");
    d.checkinDay = 0;
  }
  r.Date("checkinActivationDate", d.checkinActivationDate);
  r.Date("checkinActivationEndDate", d.checkinActivationEndDate);
  df::LocalDateTime unused;
  if (d.checkinDay != 0 && (!df::LocalDateTime::ParseCompact(d.checkinActivationDate, unused) ||
                            !df::LocalDateTime::ParseCompact(d.checkinActivationEndDate, unused))) {
    r.Note("check-in moments \"" + d.checkinActivationDate + "\" / \"" + d.checkinActivationEndDate +
           "\" cannot be read; the streak starts again at day 1");
    d.checkinDay = 0;
  }
}

// One unlock flag per skin (skins added since the save was written start as their price
// says), and a chosen skin that exists and is the player's: free or bought.
void RepairSkin(GameDatas& d, const DynamicConfig& dc, Repairs& r) {
  if (d.characterUnlocks.size() < dc.characterInfos.size()) {
    r.Note("characterUnlocks has " + std::to_string(d.characterUnlocks.size()) + " entries for " +
           std::to_string(dc.characterInfos.size()) + " skins; the missing ones are locked unless free");
    for (size_t i = d.characterUnlocks.size(); i < dc.characterInfos.size(); ++i) {
      d.characterUnlocks.push_back({dc.characterInfos[i].price == 0});
    }
  }
  const int stored = d.characterSkinId;
  const int last = LastIndex(dc.characterInfos.size());
  const int skin = std::clamp(stored, 0, last);
  const bool owned = dc.characterInfos.empty() || dc.characterInfos[static_cast<size_t>(skin)].price == 0 ||
                     d.characterUnlocks[static_cast<size_t>(skin)].unlocked;
  d.characterSkinId = owned ? skin : 0;
  if (skin != stored) {
    r.Note("characterSkinId " + std::to_string(stored) + " is outside 0.." + std::to_string(last) + "; set to " +
           std::to_string(d.characterSkinId) + (owned ? "" : " (skin " + std::to_string(skin) + " was never bought)"));
  } else if (!owned) {
    r.Note("characterSkinId " + std::to_string(stored) + " was never bought; set to 0");
  }
}

}  // namespace

std::vector<std::string> RepairSaveRecord(GameDatas& d, const GameConfig& config) {
  std::vector<std::string> out;
  Repairs r(out);
  const DynamicConfig& dc = config.dynamicConfig;
  const int levels = Count(config.levelOrder.size());

  r.Int("coinCount", d.coinCount, 0, kMaxSavedCoins);
  r.Int("qualityInd", d.qualityInd, 0, 2);
  r.Int("difficulty", d.difficulty, 0, LastIndex(config.difficultySetups.size()));
  r.Int("year", d.year, 1, 9999);
  r.Int("levelInd", d.levelInd, 1, levels);
  r.Int("lastPlayedLevelInd", d.lastPlayedLevelInd, 0, levels);
  // Three slots in the weapons menu; an empty list is the creation of GlobalVars' to fill.
  if (!d.unlockedWeapons.empty() && d.unlockedWeapons.size() < 3) {
    r.Note("unlockedWeapons has " + std::to_string(d.unlockedWeapons.size()) + " entries; filled up to 3 with false");
    d.unlockedWeapons.resize(3, false);
  }
  RepairCheckin(d, dc, r);
  RepairSkin(d, dc, r);
  r.Float("speedProgress", d.speedProgress, 0.0f, 1.0f, 0.0f);
  r.Float("staminaProgress", d.staminaProgress, 0.0f, 1.0f, 0.0f);
  r.Float("accuracyProgress", d.accuracyProgress, 0.0f, 1.0f, 0.0f);
  r.Float("armorProgress", d.armorProgress, 0.0f, 1.0f, 0.0f);
  r.Int("grenadeCount", d.grenadeCount, 0, kMaxSavedGrenades);
  const float kForever = 1e9f;  // about 30 years of play
  r.Float("totalSeconds", d.totalSeconds, 0.0f, kForever, 0.0f);
  r.Float("sessionSeconds", d.sessionSeconds, 0.0f, kForever, 0.0f);
  r.Float("levelGameOverSeconds", d.levelGameOverSeconds, 0.0f, kForever, 0.0f);
  r.Float("levelCompletedSeconds", d.levelCompletedSeconds, 0.0f, kForever, 0.0f);
  return out;
}
