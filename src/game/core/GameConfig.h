/*
 * Gathers the settings that the rest of the game reads from one asset. The constructor sizes the
 * token list first, then Fields fills the members by key. Pipelines, grades, materials and
 * difficulties are references to other assets, while the tuning record is nested in this one.
 */
#pragma once
// The game's configuration asset: rendering per scene and quality, atmosphere colours and
// materials, difficulties, volumes, level order, weapon sets, attribution tokens and the
// nested tuning record.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/render/ColorGrade.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/TextureRef.h"
#include "game/core/DifficultySetup.h"
#include "game/core/DynamicConfig.h"
#include "game/core/GameRecords.h"

struct GameConfig {
  using PipelineRef = df::AssetRef<df::RenderPipelineSettings>;
  // One list for each kind of scene, kept apart so that a scene can have its own pipelines.
  std::vector<PipelineRef> splashRPs;
  std::vector<PipelineRef> menuRPs;
  std::vector<PipelineRef> weaponSelectRPs;
  std::vector<PipelineRef> gamePlayRPs;
  // Each colour comes as a set of four in the order of the Atmosphere values 0 to 3. The last is
  // called Snow here and Winter in the enumeration.
  df::Color sunDayColor, sunCloudyColor, sunNightColor, sunSnowColor;
  df::Color environmentDayColor, environmentCloudyColor, environmentNightColor, environmentSnowColor;
  df::Color fogDayColor, fogCloudyColor, fogNightColor, fogSnowColor;
  // The colour grade of the lit picture per atmosphere; none leaves the picture ungraded.
  df::AssetRef<df::ColorGrade> dayGrade, cloudyGrade, nightGrade, snowGrade;
  df::AssetRef<df::Material> models;
  df::AssetRef<df::Material> road;
  std::vector<df::TextureRef> modelTextures;
  std::vector<df::TextureRef> roadTextures;
  // Every difficulty is an asset of its own, so a level can be tuned without touching this file's
  // data.
  std::vector<df::AssetRef<DifficultySetup>> difficultySetups;
  // Volumes start at 1, so an asset that omits them leaves the sounds at full strength.
  float playerShootVolume = 1.0f, playerReloadVolume = 1.0f, playerShellVolume = 1.0f;
  float enemyShootVolume = 1.0f, enemyReloadVolume = 1.0f, enemyShellVolume = 1.0f;
  float slowMoPitch = 0.5f;
  // Both thresholds start at 1, the same number at which levelInd starts in a new save record.
  int minRandomLevelStart = 1;
  int minUpdateRequestLevelInd = 1;
  std::vector<WeaponsMenuWeaponsSetup> weaponsMenuWeapons;
  std::vector<int> levelOrder;
  std::string attributionAppToken;
  std::string level_end;
  std::string level_end_every10, level_end_every5;
  // Holds twenty empty strings from the constructor until the asset supplies its own list.
  std::vector<std::string> levelEndEventTokenList;
  std::string rewardGateAppKey_Android, rewardGateAppKey_Ios;
  // Stored by value, so its members are read from an object under the key dynamicConfig and not
  // from the top level.
  DynamicConfig dynamicConfig;

  GameConfig();

  // The quoted names must match the keys in the asset. Members declared together on one line, such
  // as the colours, still need a line each here.
  template <class V> void Fields(V& v) {
    v("splashRPs", splashRPs);
    v("menuRPs", menuRPs);
    v("weaponSelectRPs", weaponSelectRPs);
    v("gamePlayRPs", gamePlayRPs);
    v("sunDayColor", sunDayColor);
    v("sunCloudyColor", sunCloudyColor);
    v("sunNightColor", sunNightColor);
    v("sunSnowColor", sunSnowColor);
    v("environmentDayColor", environmentDayColor);
    v("environmentCloudyColor", environmentCloudyColor);
    v("environmentNightColor", environmentNightColor);
    v("environmentSnowColor", environmentSnowColor);
    v("fogDayColor", fogDayColor);
    v("fogCloudyColor", fogCloudyColor);
    v("fogNightColor", fogNightColor);
    v("fogSnowColor", fogSnowColor);
    v("dayGrade", dayGrade);
    v("cloudyGrade", cloudyGrade);
    v("nightGrade", nightGrade);
    v("snowGrade", snowGrade);
    v("models", models);
    v("road", road);
    v("modelTextures", modelTextures);
    v("roadTextures", roadTextures);
    v("difficultySetups", difficultySetups);
    v("playerShootVolume", playerShootVolume);
    v("playerReloadVolume", playerReloadVolume);
    v("playerShellVolume", playerShellVolume);
    v("enemyShootVolume", enemyShootVolume);
    v("enemyReloadVolume", enemyReloadVolume);
    v("enemyShellVolume", enemyShellVolume);
    v("slowMoPitch", slowMoPitch);
    v("minRandomLevelStart", minRandomLevelStart);
    v("minUpdateRequestLevelInd", minUpdateRequestLevelInd);
    v("weaponsMenuWeapons", weaponsMenuWeapons);
    v("levelOrder", levelOrder);
    v("attributionAppToken", attributionAppToken);
    v("level_end", level_end);
    v("level_end_every10", level_end_every10);
    v("level_end_every5", level_end_every5);
    v("levelEndEventTokenList", levelEndEventTokenList);
    v("rewardGateAppKey_Android", rewardGateAppKey_Android);
    v("rewardGateAppKey_Ios", rewardGateAppKey_Ios);
    v("dynamicConfig", dynamicConfig);
  }
};
