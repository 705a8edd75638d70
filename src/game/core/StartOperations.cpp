/*
 * Keeps the player's progress in step with the preference store. Awake calls LoadData, which fills
 * the shared gameData from one JSON string and repairs it, or falls back to StartFresh when there
 * is no string or it cannot be parsed. Pausing and quitting both write the record back through
 * SaveData. _saveProblem carries the latest reason for not saving between these calls, and the
 * quit handler also reads it to decide whether a second write is worth trying.
 */
#include "game/core/StartOperations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "game/core/GlobalVars.h"
#include "game/core/SaveRecordRepair.h"

DF_COMPONENT_IMPL(StartOperations)

namespace {
// The whole record is one string under this key, and a store without the key counts as a first
// run.
constexpr const char* kSaveKey = "All";
constexpr const char* kFirstQuitKey = "fopl";
}  // namespace

int StartOperations::QualityForScreenWidth(int width) {
  if (width <= 720) return 0;
  if (width <= 1024) return 1;
  return 2;
}

// The minimum can only lower the choice: a screen 1920 wide gives 2, cut to 1 for a software
// rasteriser, while one 720 wide stays at 0 either way.
int StartOperations::FirstRunQuality(int screenWidth, bool softwareRasteriser) {
  const int byScreen = QualityForScreenWidth(screenWidth);
  return softwareRasteriser ? std::min(byScreen, kSoftwareRasteriserQuality) : byScreen;
}

void StartOperations::SetFirstRunDefaults(GameDatas& d, const GameConfig& config, int screenWidth,
                                          bool softwareRasteriser) {
  const DynamicConfig& dc = config.dynamicConfig;
  d.year = 2038;
  d.levelInd = 1;
  // Summed wide: prices are bounded when content loads, but a configuration built in code is not.
  const long long prices = static_cast<long long>(dc.speedCoinCount) + dc.staminaCoinCount + dc.accuracyCoinCount +
                           dc.armorCoinCount;
  // Six times the four prices together: at 100 each the player starts with 2400 coins. A negative
  // total becomes 0 and a huge one stops at kMaxSavedCoins, so the cast to int cannot overflow.
  d.coinCount = static_cast<int>(std::clamp(6 * prices, 0LL, static_cast<long long>(kMaxSavedCoins)));
  d.difficulty = 0;
  d.speedProgress = 0;
  d.staminaProgress = 0;
  d.accuracyProgress = 0;
  d.armorProgress = 0;
  d.grenadeCount = 0;
  d.doubleMagazine = false;
  d.lastPlayedLevelInd = 0;
  d.unlockedWeapons.assign(3, false);
  d.randomizeLevel = false;
  d.characterSkinId = 0;
  d.soundOn = true;
  d.haptic = true;
  d.leftHand = false;
  d.qualityInd = FirstRunQuality(screenWidth, softwareRasteriser);
  d.checkinDay = 0;
  d.checkinActivationDate = "";
  d.checkinActivationEndDate = "";
  d.multiplyOfferAccepted = false;
  d.sessionSeconds = 0;
  d.totalSeconds = 0;
  d.lastLoginTime = "";
}

void StartOperations::Awake() { LoadData(); }

void StartOperations::LoadData() {
  if (!gameData) return;
  df::Engine& e = df::Engine::Current();
  // A store that cannot be written does not end the load: the reason is noted and the record is
  // still read below. The read-only reason takes precedence over the open problem.
  if (!e.prefs.readOnlyReason().empty()) {
    _saveProblem = e.prefs.readOnlyReason();
    df::LogWarn(_saveProblem + ": this copy reads the saved progress but will not save it");
  } else if (!e.prefs.openProblem().empty()) {
    _saveProblem = e.prefs.openProblem();
    df::LogWarn(_saveProblem + "; progress will not be saved until that changes");
  }
  if (!e.prefs.HasKey(kSaveKey)) {
    StartFresh();
    return;
  }
  std::vector<std::string> notes;
  std::string error;
  // Notes are collected during parsing but logged only after it succeeds; a failed parse reports
  // error instead.
  if (!gameData->OverwriteFromJson(e.prefs.GetString(kSaveKey), &notes, &error)) {
    // Kept before anything can be saved over it, as an unreadable file is.
    const std::filesystem::path copy = e.prefs.KeepCopyAside();
    if (copy.empty()) {
      _saveProblem = e.prefs.readOnlyReason();
      df::LogError("the saved progress could not be read (" + error + ") and no copy of it could be kept (" +
                  e.prefs.lastError() + "); the game starts fresh and will not save over it");
    } else {
      df::LogWarn("the saved progress could not be read (" + error + "); it was kept as " + copy.string() +
                  " and the game starts fresh");
    }
    StartFresh();
    return;
  }
  static const GameConfig kNoConfig;
  for (const std::string& n : notes) df::LogWarn("save record: " + n);
  // Repair runs last, on the values just parsed. Without a config asset it works against a
  // default-built GameConfig.
  for (const std::string& n : RepairSaveRecord(*gameData, gameConfig ? *gameConfig : kNoConfig)) {
    df::LogWarn("save record: " + n);
  }
}

void StartOperations::StartFresh() {
  _startedFresh = true;
  const df::Application* app = df::Engine::Current().GetService<df::Application>();
  static const GameConfig kNoConfig;
  // Without an application service the width counts as 1280 and the rasteriser as hardware, which
  // gives quality 2.
  SetFirstRunDefaults(*gameData, gameConfig ? *gameConfig : kNoConfig, app ? app->screenWidth : 1280,
                      app && app->softwareRasteriser);
}

void StartOperations::SaveData() {
  if (!gameData) return;
  df::Engine& e = df::Engine::Current();
  e.prefs.SetString(kSaveKey, gameData->ToJson());
  if (e.prefs.Save()) {
    // Logged only when a problem had been recorded, so ordinary saves stay silent.
    if (!_saveProblem.empty()) df::LogInfo("progress saved again");
    _saveProblem.clear();
    return;
  }
  // Said by the store ("could not save: ..."); the record stays in memory and the next pause
  // or the quit tries again.
  _saveProblem = e.prefs.lastError();
}

void StartOperations::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void StartOperations::OnApplicationQuit() {
  // Saved before the analytics check, so a missing service or GlobalVars cannot cost the player
  // the record.
  SaveData();
  df::Engine& e = df::Engine::Current();
  GlobalVars* g = e.world.FindObjectOfType<GlobalVars>(true);
  df::AnalyticsService* analytics = e.GetService<df::AnalyticsService>();
  if (!g || !analytics) return;
  analytics->LogEvent("l_Cmpltd_" + std::to_string(g->levelCompleded));
  analytics->LogEvent("l_Plyd_" + std::to_string(g->levelPlayedCount));
  analytics->LogEvent("gmOverC_" + std::to_string(g->gameOverCount));
  // Sent on the first quit that reaches this point; the key then stops later ones. The record was
  // already written above, so the key needs a Save of its own.
  if (!e.prefs.HasKey(kFirstQuitKey)) {
    analytics->LogEvent("fopl_" + std::to_string(g->levelPlayedCount));
    e.prefs.SetInt(kFirstQuitKey, 1);
    // After a failed save this one would only fail and be said again.
    if (_saveProblem.empty()) e.prefs.Save();
  }
}
