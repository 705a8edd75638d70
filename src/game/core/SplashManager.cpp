#include "game/core/SplashManager.h"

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
  asyncOperation->allowSceneActivation = true;
  while (!asyncOperation->isDone()) {
    if (!asyncOperation->error().empty()) co_return;
    if (loadingBar) loadingBar->fillAmount = asyncOperation->progress() >= 0.9f ? 1.0f : asyncOperation->progress();
    co_await df::NextFrame();
  }
}
