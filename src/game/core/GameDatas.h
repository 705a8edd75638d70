#pragma once
// The save record: one shared instance, written into directly by every component and stored
// under the preference key "All" at pause and quit. The member order is the JSON order.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "game/core/GameRecords.h"

struct GameDatas {
  int coinCount = 0;
  bool soundOn = true;
  bool haptic = true;
  bool leftHand = false;
  int qualityInd = 0;
  int difficulty = 0;
  int year = 2038;
  int levelInd = 1;
  int lastPlayedLevelInd = 0;
  std::vector<bool> unlockedWeapons;
  bool randomizeLevel = false;
  int checkinDay = 0;
  std::string checkinActivationDate;
  std::string checkinActivationEndDate;
  bool multiplyOfferAccepted = false;
  int characterSkinId = 0;
  std::vector<::characterUnlocks> characterUnlocks;
  float speedProgress = 0.0f;
  float staminaProgress = 0.0f;
  float accuracyProgress = 0.0f;
  float armorProgress = 0.0f;
  int grenadeCount = 0;
  bool doubleMagazine = false;
  float totalSeconds = 0.0f;
  float sessionSeconds = 0.0f;
  float levelGameOverSeconds = 0.0f;
  float levelCompletedSeconds = 0.0f;
  std::string lastLoginTime;

  template <class V> void Fields(V& v) {
    v("coinCount", coinCount);
    v("soundOn", soundOn);
    v("haptic", haptic);
    v("leftHand", leftHand);
    v("qualityInd", qualityInd);
    v("difficulty", difficulty);
    v("year", year);
    v("levelInd", levelInd);
    v("lastPlayedLevelInd", lastPlayedLevelInd);
    v("unlockedWeapons", unlockedWeapons);
    v("randomizeLevel", randomizeLevel);
    v("checkinDay", checkinDay);
    v("checkinActivationDate", checkinActivationDate);
    v("checkinActivationEndDate", checkinActivationEndDate);
    v("multiplyOfferAccepted", multiplyOfferAccepted);
    v("characterSkinId", characterSkinId);
    v("characterUnlocks", characterUnlocks);
    v("speedProgress", speedProgress);
    v("staminaProgress", staminaProgress);
    v("accuracyProgress", accuracyProgress);
    v("armorProgress", armorProgress);
    v("grenadeCount", grenadeCount);
    v("doubleMagazine", doubleMagazine);
    v("totalSeconds", totalSeconds);
    v("sessionSeconds", sessionSeconds);
    v("levelGameOverSeconds", levelGameOverSeconds);
    v("levelCompletedSeconds", levelCompletedSeconds);
    v("lastLoginTime", lastLoginTime);
  }

  // The stored text: one JSON object, members in declaration order.
  std::string ToJson() const;
  // Overwrites exactly the members present; unknown members are ignored. A text that does
  // not parse leaves the record as it was and returns false, with the reason in `error`.
  // Members that parse but could not be taken as stored (wrong kind, out of range) add one
  // line each to `notes`.
  bool OverwriteFromJson(const std::string& text, std::vector<std::string>* notes = nullptr,
                         std::string* error = nullptr);
};
