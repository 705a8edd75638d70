#include "game/core/SplashManager.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "game/core/QualitySettings.h"
#include "game/core/SceneryTextures.h"

DF_COMPONENT_IMPL(SplashManager)

void SplashManager::Awake() {
  df::Engine& e = df::Engine::Current();
  if (auto* app = e.GetService<df::Application>()) app->SetTargetFrameRate(60);
  if (gameConfig) SetSceneryTextures(*gameConfig, 0);
  e.resources.Instantiate("SplashEnv");
  const int q = gameData ? gameData->qualityInd : 0;
  if (df::RenderSettings* render = df::RenderSettings::Current()) {
    if (gameConfig && q >= 0 && q < static_cast<int>(gameConfig->splashRPs.size()) &&
        gameConfig->splashRPs[static_cast<size_t>(q)]) {
      render->SetPipeline(*gameConfig->splashRPs[static_cast<size_t>(q)]);
    }
    render->SetTextureMipLimit(QualitySettings::MipLimitFor(q));
  }
}

void SplashManager::LoadMenu() { StartCoroutine(LoadMenuRoutine()); }

df::Routine SplashManager::LoadMenuRoutine() {
  co_await df::NextFrame();
  asyncOperation = df::Engine::Current().scenes.LoadSceneAsync("Menu");
  // The load takes a few frames; shown as it comes the bar would jump from empty to gone.
  // It glides toward the real progress instead (never ahead of it), and the menu waits for
  // the bar to be seen full.
  asyncOperation->allowSceneActivation = !loadingBar;
  float shown = loadingBar ? loadingBar->fillAmount : 0.0f;
  while (!asyncOperation->isDone()) {
    if (!asyncOperation->error().empty()) co_return;
    // Full on the last frame drawn: the menu may come now.
    if (shown >= 1.0f) asyncOperation->allowSceneActivation = true;
    const float target = asyncOperation->progress() >= 0.9f ? 1.0f : asyncOperation->progress();
    shown = BarFillStep(shown, target, df::GameTime().unscaledDeltaTime);
    if (loadingBar) loadingBar->fillAmount = shown;
    co_await df::NextFrame();
  }
}

float SplashManager::BarFillStep(float shown, float target, float dt) {
  return std::min(target, shown + kBarFillPerSecond * std::max(dt, 0.0f));
}
