#pragma once
// The persistent run-time state: session counters, the chosen level, stage and weapon, and
// references to the save record, the configuration and the persistent interface roots.
// One instance lives for the whole run; none of it is saved.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

class QualitySettings;
class VibrationController;
class Black;

class GlobalVars : public df::Component {
  DF_COMPONENT(GlobalVars)
 public:
  int levelCompleded = 0;
  int gameOverCount = 0;
  int levelPlayedCount = 0;
  int currentYear = 2038;
  int currentMount = 1;
  int currentLevelInd = 1;
  int currentStage = 0;
  bool slowMotionEffect = false;
  bool upgradeRequest = false;
  bool checkinMenuReminder = false;
  int selectedWeaponInd = 0;
  std::string selectedWeaponName;
  int selectedWeaponDamage = 0;
  int selectedWeaponCapacity = 0;
  int difficultyIndex = 0;
  bool restartLevel = false;
  int levelRestartCount = 0;
  df::AssetRef<GameDatas> gameData;
  df::AssetRef<GameConfig> gameConfig;
  df::Ref<df::GameObject> menuUI;
  df::Ref<df::GameObject> weaponMenuUI;
  df::Ref<df::GameObject> gameUI;
  df::Ref<QualitySettings> qualitySettings;
  df::Ref<VibrationController> vibrationController;
  df::Ref<Black> black;

  template <class V> void Fields(V& v) {
    v("gameData", gameData);
    v("gameConfig", gameConfig);
    v("menuUI", menuUI);
    v("weaponMenuUI", weaponMenuUI);
    v("gameUI", gameUI);
    v("qualitySettings", qualitySettings);
    v("black", black);
  }

  void Awake() override;
  // Every weapons-menu slot locked again (a different level was chosen).
  void ResetUnlockedWeapons();
  // Switches exactly one of the three interface roots on.
  void ShowInterface(SceneNames scene);
};
