#include "game/services/AnalyticsLogger.h"

#include <random>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/MainLoopQueue.h"
#include "game/core/MorvikUtility.h"

DF_COMPONENT_IMPL(AnalyticsLogger)

namespace {
df::AnalyticsService* Service() { return df::Engine::Current().GetService<df::AnalyticsService>(); }
}  // namespace

void AnalyticsLogger::Awake() {
  df::Engine& e = df::Engine::Current();
  df::AnalyticsService* service = Service();
  df::MainLoopQueue* mainLoop = e.GetService<df::MainLoopQueue>();
  if (!service || !mainLoop) return;
  // The answer may arrive on the service's thread: only the queue is touched there; the
  // handle is resolved on the main loop, where a logger destroyed meanwhile reads empty.
  df::Ref<AnalyticsLogger> self(this);
  service->CheckAndFixDependencies([self, mainLoop](int status) {
    mainLoop->Post([self, status] {
      if (AnalyticsLogger* logger = self.Get()) logger->OnDependencyStatus(status);
    });
  });
}

void AnalyticsLogger::OnDependencyStatus(int status) {
  dependencyStatus = status;
  if (status != kAvailable) return;
  InitializeAnalytics();
  LogAppOpen();
}

void AnalyticsLogger::InitializeAnalytics() {
  df::AnalyticsService* service = Service();
  if (!service) return;
  service->SetAnalyticsCollectionEnabled(true);
  service->SetUserProperty(df::kSignUpMethodProperty, "Google");
  // A generator of its own: the answer's frame varies, and a first-run id drawn from the
  // game's seeded generator would shift every later roll of a seeded run.
  df::Random idRandom(std::random_device{}());
  service->SetUserId(MorvikUtility::GetUserId(df::Engine::Current().prefs, idRandom));
  service->SetMinimumSessionDuration(std::chrono::seconds(10));
  service->SetSessionTimeoutDuration(std::chrono::minutes(300));
}

void AnalyticsLogger::LogAppOpen() {
  if (df::AnalyticsService* service = Service()) service->LogEvent(df::kAppOpenEvent);
}

void AnalyticsLogger::LogEventSimple(const std::string& eventName) { LogEvent(eventName, {}); }

void AnalyticsLogger::LogEvent(std::string_view eventName, df::AnalyticsParams params) {
  // Events are handed over even while the service reports itself unavailable.
  if (df::AnalyticsService* service = Service()) service->LogEvent(eventName, std::move(params));
}

void AnalyticsLogger::Report(std::string_view eventName, df::AnalyticsParams params) {
  if (AnalyticsLogger* logger = df::TheWorld().FindObjectOfType<AnalyticsLogger>(true)) {
    logger->LogEvent(eventName, std::move(params));
  }
}
