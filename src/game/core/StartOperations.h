#pragma once
// Loads the save record when created (or sets the first-run defaults) and writes it when the
// application is paused or quits. Lives on a persistent object from the splash scene on.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

class StartOperations : public df::Component {
  DF_COMPONENT(StartOperations)
 public:
  df::AssetRef<GameDatas> gameData;
  df::AssetRef<GameConfig> gameConfig;

  template <class V> void Fields(V& v) {
    v("gameData", gameData);
    v("gameConfig", gameConfig);
  }

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void LoadData();
  void SaveData();

  // Why progress is not being saved, in words for the player; empty while saves work. Set when
  // a save fails or the store cannot be written at all, cleared by the next save that works.
  const std::string& saveProblem() const { return _saveProblem; }

  // True when this run found no saved record and set the first-run defaults.
  bool startedFresh() const { return _startedFresh; }

  // First-run quality from the screen width in pixels.
  static int QualityForScreenWidth(int width);
  // First-run quality: by screen width, but a software rasteriser starts no higher than the
  // pipeline it holds 60 frames per second with; the first level's frames then step it down
  // on a slower machine (QualitySettings), and the player may raise it.
  static int FirstRunQuality(int screenWidth, bool softwareRasteriser);
  static constexpr int kSoftwareRasteriserQuality = 1;
  // The first-run defaults, in the order they are set.
  static void SetFirstRunDefaults(GameDatas& data, const GameConfig& config, int screenWidth,
                                  bool softwareRasteriser = false);

 private:
  void StartFresh();
  std::string _saveProblem;
  bool _startedFresh = false;
};
