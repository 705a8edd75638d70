#pragma once
// The splash scene: sets up rendering for the quality chosen, shows the splash backdrop, and
// loads "Menu" behind a filling loading bar.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

namespace df {
class Image;
}

class SplashManager : public df::Component {
  DF_COMPONENT(SplashManager)
 public:
  df::Ref<df::Image> loadingBar;
  std::shared_ptr<df::AsyncOperation> asyncOperation;
  df::AssetRef<GameConfig> gameConfig;
  df::AssetRef<GameDatas> gameData;

  template <class V> void Fields(V& v) {
    v("loadingBar", loadingBar);
    v("gameConfig", gameConfig);
    v("gameData", gameData);
  }
  template <class V> void Handlers(V& v) { v("LoadMenu", &SplashManager::LoadMenu); }

  void Awake() override;
  void LoadMenu();

  // The bar moves toward the load's progress at this rate: full in a third of a second.
  static constexpr float kBarFillPerSecond = 3.0f;
  static float BarFillStep(float shown, float target, float dt);

 private:
  df::Routine LoadMenuRoutine();
};
