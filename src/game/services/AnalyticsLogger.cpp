#include "game/services/AnalyticsLogger.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"

DF_COMPONENT_IMPL(AnalyticsLogger)

void AnalyticsLogger::LogEventSimple(const std::string& eventName) {
  // Events are handed over even while the service reports itself unavailable.
  if (df::AnalyticsService* service = df::Engine::Current().GetService<df::AnalyticsService>()) {
    service->LogEvent(eventName);
  }
}
