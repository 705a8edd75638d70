#include "game/services/AttributionTracker.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"

DF_COMPONENT_IMPL(AttributionTracker)

void AttributionTracker::SendEvent(const std::string& token) {
  if (token.empty()) return;
  if (df::AnalyticsService* service = df::Engine::Current().GetService<df::AnalyticsService>()) {
    service->TrackAttribution(token);
  }
}
