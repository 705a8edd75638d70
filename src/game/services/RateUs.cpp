/*
 * Both reports go out before any check, so the moment is counted even when the platform service,
 * the config or the store link is absent; only the page opening depends on them.
 */
#include "game/services/RateUs.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/AttributionTracker.h"

DF_COMPONENT_IMPL(RateUs)

void RateUs::CallRateUs() {
  AttributionTracker::Report("RateUs");
  AnalyticsLogger::Report("RateUs");
  df::Application* app = df::Engine::Current().GetService<df::Application>();
  if (!app || !gameConfig) return;
  const std::string& store = gameConfig->dynamicConfig.gameAndroidStoreLink;
  if (!store.empty()) app->OpenURL(store);
}
