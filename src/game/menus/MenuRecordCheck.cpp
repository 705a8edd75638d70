/*
 * Corrects a save record in place so that its values fit the config, and returns one line of text
 * per correction. The level, year and character come first, then the check-in streak, the progress
 * bars and the grenades. Upper limits from the config apply only when its lists are not empty. A
 * record with nothing to correct returns an empty vector, though characterUnlocks may still have
 * grown.
 */
#include "game/menus/MenuRecordCheck.h"

#include <cmath>

#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"
#include "game/menus/CheckinRules.h"

std::vector<std::string> CorrectMenuRecord(GameDatas& d, const GameConfig& config, int checkinCells) {
  std::vector<std::string> out;
  auto note = [&out](const std::string& s) { out.push_back("save record: " + s); };

  // levelInd counts from 1, so the number of levels is itself the last valid value.
  const int levels = static_cast<int>(config.levelOrder.size());
  if (d.levelInd < 1) {
    note("levelInd " + std::to_string(d.levelInd) + " is below the first day; using 1");
    d.levelInd = 1;
  } else if (levels > 0 && d.levelInd > levels) {
    note("levelInd " + std::to_string(d.levelInd) + " is beyond the " + std::to_string(levels) + " levels; using " +
         std::to_string(levels));
    d.levelInd = levels;
  }
  if (d.year < 1 || d.year > 9999) {
    note("year " + std::to_string(d.year) + " is not a calendar year; using 2038");
    d.year = 2038;
  }

  const int skins = static_cast<int>(config.dynamicConfig.characterInfos.size());
  if (skins > 0 && (d.characterSkinId < 0 || d.characterSkinId >= skins)) {
    note("characterSkinId " + std::to_string(d.characterSkinId) + " names no character; using 0");
    d.characterSkinId = 0;
  }
  // Grows the list without a note and never shortens it. It has to come before the purchase check,
  // which indexes it by character.
  if (static_cast<int>(d.characterUnlocks.size()) < skins) d.characterUnlocks.resize(static_cast<size_t>(skins));
  if (skins > 0) {
    // The id is within 0..skins - 1 by now, so both lookups are in range.
    const size_t id = static_cast<size_t>(d.characterSkinId);
    // A character with price 0 needs no unlock entry.
    if (config.dynamicConfig.characterInfos[id].price != 0 && !d.characterUnlocks[id].unlocked) {
      note("characterSkinId " + std::to_string(d.characterSkinId) + " was never bought; using 0");
      d.characterSkinId = 0;
    }
  }

  // The shorter of cells and gifts sets the limit: with 7 cells and 5 gifts, checkinDay 4 passes
  // and 5 starts again.
  const int gifts = std::min(checkinCells, static_cast<int>(config.dynamicConfig.checkinDays.size()));
  if (d.checkinDay < 0 || (gifts > 0 && d.checkinDay >= gifts)) {
    note("checkinDay " + std::to_string(d.checkinDay) + " is outside the streak; starting again at day 1");
    d.checkinDay = 0;
  } else if (d.checkinDay != 0) {
    df::LocalDateTime unused;
    // WindowAt would count such moments as broken; day 0 is claimable without reading them.
    if (!df::LocalDateTime::ParseCompact(d.checkinActivationDate, unused) ||
        !df::LocalDateTime::ParseCompact(d.checkinActivationEndDate, unused)) {
      note("check-in moments \"" + d.checkinActivationDate + "\" / \"" + d.checkinActivationEndDate +
           "\" are not yyyyMMddHHmmss; the streak starts again at day 1");
      d.checkinDay = 0;
    }
  }

  struct Bar {
    const char* name;
    float* value;
  } bars[] = {{"speedProgress", &d.speedProgress},
              {"staminaProgress", &d.staminaProgress},
              {"accuracyProgress", &d.accuracyProgress},
              {"armorProgress", &d.armorProgress}};
  for (Bar& b : bars) {
    const float v = *b.value;
    if (std::isfinite(v) && v >= 0.0f && v <= 1.0f) continue;
    // 1.7 becomes 1 and -0.2 becomes 0. NaN and both infinities become 0, since only a finite
    // value above 1 counts as full.
    const float fixed = std::isfinite(v) && v > 1.0f ? 1.0f : 0.0f;
    note(std::string(b.name) + " " + std::to_string(v) + " is outside 0..1; using " + std::to_string(fixed));
    *b.value = fixed;
  }
  if (d.grenadeCount < 0) {
    note("grenadeCount " + std::to_string(d.grenadeCount) + " is negative; using 0");
    d.grenadeCount = 0;
  }
  return out;
}
