/*
 * Routes the menus' requests to whichever service component the world holds at the moment of the
 * call and keeps no pointer between calls; without one, a reward is granted at once and named
 * events go to the engine's own service, if there is one.
 */
#include "game/menus/MenuServices.h"

#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/AttributionTracker.h"
#include "game/services/RewardGate.h"

namespace menuservices {

void ShowRewarded(df::GameObject& target, const std::string& handler) {
  if (RewardGate* gate = df::TheWorld().FindObjectOfType<RewardGate>(true)) {
    gate->ShowRewarded(&target, handler);
    return;
  }
  // No gate in this build of the content: grant at once, as the desktop gate does.
  target.SendMessage(handler);
}

void LogEvent(const std::string& name) {
  if (AnalyticsLogger* logger = df::TheWorld().FindObjectOfType<AnalyticsLogger>(true)) {
    logger->LogEventSimple(name);
  } else if (df::AnalyticsService* sink = df::Engine::Current().GetService<df::AnalyticsService>()) {
    sink->LogEvent(name);
  }
}

// The caller names the field, not its text, because only the tracker found here holds the token.
// Without a tracker there is nothing to read, so no fallback is possible.
void SendAttribution(std::string AttributionTracker::*token) {
  if (AttributionTracker* tracker = df::TheWorld().FindObjectOfType<AttributionTracker>(true))
    tracker->SendEvent(tracker->*token);
}

void SendAttributionEvent(const std::string& name) {
  if (AttributionTracker* tracker = df::TheWorld().FindObjectOfType<AttributionTracker>(true)) {
    tracker->SendEvent(name);
  } else if (df::AttributionService* sink = df::Engine::Current().GetService<df::AttributionService>()) {
    sink->TrackEvent(name);
  }
}

}  // namespace menuservices
