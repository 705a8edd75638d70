/*
 * Starts the attribution service with a configuration built from the tracker's fields, passes on
 * the app's pauses and resumes, and sends event tokens. The static reports look up the tracker on
 * each call and go through its SendEvent. Without a service, or without a tracker for the static
 * reports, nothing is sent.
 */
#include "game/services/AttributionTracker.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(AttributionTracker)

namespace {
df::AttributionService* Service() { return df::Engine::Current().GetService<df::AttributionService>(); }
AttributionTracker* Find() { return df::TheWorld().FindObjectOfType<AttributionTracker>(true); }
}  // namespace

bool IsAttributionToken(std::string_view token) {
  // The length must match exactly and the ranges are plain ASCII: "abc123" passes, "Abc123" fails
  // on the capital and "abc12" on its length.
  if (token.size() != 6) return false;
  for (char c : token) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

df::AttributionConfig AttributionTracker::BuildConfig() const {
  df::AttributionConfig config;
  // Without a GameConfig the app token is empty, and the service is still started with it.
  config.appToken = gameConfig ? gameConfig->attributionAppToken : std::string();
  config.environment = environment;
  // Only the level equal to kSuppressLogLevel sets this flag; the level itself is passed on
  // unchanged either way.
  config.allowSuppressLogLevel = logLevel == kSuppressLogLevel;
  config.logLevel = logLevel;
  config.sendInBackground = sendInBackground;
  config.eventBuffering = eventBuffering;
  config.launchDeferredDeeplink = launchDeferredDeeplink;
  return config;
}

void AttributionTracker::Awake() {
  if (df::AttributionService* service = Service()) service->Start(BuildConfig());
}

void AttributionTracker::OnApplicationPause(bool paused) {
  df::AttributionService* service = Service();
  if (!service) return;
  if (paused) {
    service->OnPause();
  } else {
    service->OnResume();
  }
}

void AttributionTracker::SendEvent(const std::string& token) {
  // A token left unset in the content turns its event off silently.
  if (token.empty()) return;
  if (df::AttributionService* service = Service()) service->TrackEvent(token);
}

void AttributionTracker::Report(std::string_view token) {
  if (AttributionTracker* tracker = Find()) tracker->SendEvent(std::string(token));
}

void AttributionTracker::ReportCharacterUnlocked() {
  // The token is a field of the placed tracker, so it can be read only once the tracker has been
  // found.
  if (AttributionTracker* tracker = Find()) tracker->SendEvent(tracker->characterUnlockedToken);
}

void AttributionTracker::ReportCheckinClaimed() {
  if (AttributionTracker* tracker = Find()) tracker->SendEvent(tracker->checkinClaimedToken);
}
