// The save record as stored: the preference file around it and the record's own text. Whatever
// the bytes, loading must not crash, and a record that loads must come out inside the ranges
// the game relies on and write itself back to the same text.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Preferences.h"
#include "game/core/GameDatas.h"
#include "game/core/SaveRecordRepair.h"

namespace {

// Shaped like the shipped configuration: 36 levels, 3 difficulties, 5 skins, 7 gifts.
const GameConfig& Config() {
  // These sizes set the upper limits in CheckRecord: 3 difficulties allow indices 0..2, 5 skins
  // allow 0..4, and 36 levels allow levelInd up to 36. Change both together.
  static const GameConfig config = [] {
    GameConfig c;
    c.levelOrder.assign(36, 1);
    c.difficultySetups.resize(3);
    c.dynamicConfig.characterInfos.resize(5);
    c.dynamicConfig.checkinDays.resize(7);
    return c;
  }();
  return config;
}

// The starting values a stored text is read over: one unlock entry for each of the five skins in
// Config, with only the first unlocked.
GameDatas AssetRecord() {
  GameDatas d;
  d.characterUnlocks = {{true}, {false}, {false}, {false}, {false}};
  return d;
}

void CheckRecord(const GameDatas& d) {
  auto within = [](const char* f, double v, double lo, double hi) {
    // Written as a negated "inside" test so that NaN is caught: every comparison with NaN is
    // false, whereas "v < lo || v > hi" would let it through.
    if (!(v >= lo && v <= hi)) fuzz::Broken(std::string(f) + " = " + std::to_string(v) + " after repair");
  };
  within("coinCount", d.coinCount, 0, kMaxSavedCoins);
  within("qualityInd", d.qualityInd, 0, 2);
  within("difficulty", d.difficulty, 0, 2);
  // levelInd counts from 1, while lastPlayedLevelInd below may also be 0.
  within("levelInd", d.levelInd, 1, 36);
  within("lastPlayedLevelInd", d.lastPlayedLevelInd, 0, 36);
  within("characterSkinId", d.characterSkinId, 0, 4);
  within("checkinDay", d.checkinDay, 0, 7);
  within("grenadeCount", d.grenadeCount, 0, kMaxSavedGrenades);
  for (float f : {d.speedProgress, d.staminaProgress, d.accuracyProgress, d.armorProgress}) within("boost", f, 0, 1);
  for (float f : {d.totalSeconds, d.sessionSeconds, d.levelGameOverSeconds, d.levelCompletedSeconds})
    within("seconds", f, 0, 1e9);
  // Only a lower limit: a list longer than the five skins is accepted.
  if (d.characterUnlocks.size() < 5) fuzz::Broken("characterUnlocks shorter than the skins");
}

// Reads, repairs, checks and writes the record, then reads the result again. A refusal is a fine
// outcome as long as it gives a reason; once a record has loaded, any later failure aborts.
void RecordText(const std::string& text) {
  GameDatas d = AssetRecord();
  std::vector<std::string> notes;
  std::string error;
  if (!d.OverwriteFromJson(text, &notes, &error)) {
    if (error.empty()) fuzz::Broken("an unreadable record without a reason");
    return;
  }
  RepairSaveRecord(d, Config());
  CheckRecord(d);
  const std::string written = d.ToJson();
  // The second read starts from a fresh record, not from d, so it depends on the written text
  // alone.
  GameDatas back = AssetRecord();
  if (!back.OverwriteFromJson(written, &notes, &error)) fuzz::Broken("a repaired record does not read back: " + error);
  if (back.ToJson() != written) fuzz::Broken("a repaired record reads back differently");
}

// Puts the bytes on disk as the preference file and runs the record found under "All" through the
// same checks as RecordText. A file without that key ends here.
void StoreFile(std::string_view bytes) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dayfall-fuzz-prefs-" + std::to_string(::getpid()));
  std::error_code ec;
  // Emptied for each input, so nothing stored by the previous one can be read back.
  std::filesystem::remove_all(dir, ec);
  fuzz::WriteFile(dir / "prefs.json", bytes);
  df::Preferences p;
  p.Open(dir);
  if (!p.HasKey("All")) return;
  RecordText(p.GetString("All"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Text(data, size);
  // The bytes go straight in as record text first, so they reach the record reader without having
  // to form a valid preference file around it.
  RecordText(std::string(bytes));
  StoreFile(bytes);
  return 0;
}
