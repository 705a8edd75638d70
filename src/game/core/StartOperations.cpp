#include "game/core/StartOperations.h"

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "game/core/GlobalVars.h"

DF_COMPONENT_IMPL(StartOperations)

namespace {
constexpr const char* kSaveKey = "All";
constexpr const char* kFirstQuitKey = "fopl";
}  // namespace

int StartOperations::QualityForScreenWidth(int width) {
  if (width <= 720) return 0;
  if (width <= 1024) return 1;
  return 2;
}

int StartOperations::FirstRunQuality(int screenWidth, bool softwareRasteriser) {
  return softwareRasteriser ? 0 : QualityForScreenWidth(screenWidth);
}

void StartOperations::SetFirstRunDefaults(GameDatas& d, const GameConfig& config, int screenWidth,
                                          bool softwareRasteriser) {
  const DynamicConfig& dc = config.dynamicConfig;
  d.year = 2038;
  d.levelInd = 1;
  d.coinCount = 6 * (dc.speedCoinCount + dc.staminaCoinCount + dc.accuracyCoinCount + dc.armorCoinCount);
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
  if (e.prefs.HasKey(kSaveKey)) {
    // A text that cannot be parsed leaves the record as the asset made it.
    gameData->OverwriteFromJson(e.prefs.GetString(kSaveKey));
    return;
  }
  const df::Application* app = e.GetService<df::Application>();
  static const GameConfig kNoConfig;
  SetFirstRunDefaults(*gameData, gameConfig ? *gameConfig : kNoConfig, app ? app->screenWidth : 1280,
                      app && app->softwareRasteriser);
}

void StartOperations::SaveData() {
  if (!gameData) return;
  df::Engine& e = df::Engine::Current();
  e.prefs.SetString(kSaveKey, gameData->ToJson());
  e.prefs.Save();
}

void StartOperations::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void StartOperations::OnApplicationQuit() {
  SaveData();
  df::Engine& e = df::Engine::Current();
  GlobalVars* g = e.world.FindObjectOfType<GlobalVars>(true);
  df::AnalyticsService* analytics = e.GetService<df::AnalyticsService>();
  if (!g || !analytics) return;
  analytics->LogEvent("l_Cmpltd_" + std::to_string(g->levelCompleded));
  analytics->LogEvent("l_Plyd_" + std::to_string(g->levelPlayedCount));
  analytics->LogEvent("gmOverC_" + std::to_string(g->gameOverCount));
  if (!e.prefs.HasKey(kFirstQuitKey)) {
    analytics->LogEvent("fopl_" + std::to_string(g->levelPlayedCount));
    e.prefs.SetInt(kFirstQuitKey, 1);
    e.prefs.Save();
  }
}
