/*
 * Keeps what it is told in public members: counters for calls without data, growing lists for
 * properties, events and tokens, and the last value for settings. Nothing is filtered, so events
 * are kept with collection off and tokens are kept before Start. The completion callbacks run
 * inside the call that passes them, so their effects are visible when it returns.
 */
#pragma once
// The in-memory twin of the analytics, attribution and social services, for tests and for
// runs that keep nothing on disk. The dependency check answers at once with
// `dependencyAnswer`.
#include <string>
#include <vector>

#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/SocialService.h"

namespace df {

class MemoryServices : public AnalyticsService, public AttributionService, public SocialService {
 public:
  using AnalyticsService::LogEvent;

  void CheckAndFixDependencies(std::function<void(int)> answer) override {
    ++dependencyChecks;
    if (answer) answer(dependencyAnswer);
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    userProperties.emplace_back(std::string(name), std::string(value));
  }
  void SetUserId(std::string_view id) override { userId = id; }
  void SetMinimumSessionDuration(std::chrono::seconds d) override { minimumSessionDuration = d; }
  void SetSessionTimeoutDuration(std::chrono::seconds d) override { sessionTimeout = d; }
  void LogEvent(std::string_view name, AnalyticsParams params) override {
    // The two lists grow together, so eventParams[i] belongs to events[i].
    events.emplace_back(name);
    eventParams.push_back(std::move(params));
  }

  void Start(const AttributionConfig& config) override {
    attributionStarted = true;
    attributionConfig = config;
  }
  void OnPause() override { ++attributionPauses; }
  void OnResume() override { ++attributionResumes; }
  void TrackEvent(std::string_view token) override { attributions.emplace_back(token); }

  bool IsInitialized() const override { return socialInitialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override {
    // The flag and the handler are in place before the callback runs, so it may use either.
    socialInitialized = true;
    hideHandler = std::move(onHideGame);
    if (onInitComplete) onInitComplete();
  }
  void ActivateApp() override { ++activations; }

  // Set this before the check is requested; 0 is also what FileAnalytics answers when its check
  // passes.
  int dependencyAnswer = 0;
  int dependencyChecks = 0;
  bool collectionEnabled = true;
  std::vector<std::pair<std::string, std::string>> userProperties;
  std::string userId;
  // Both durations start at zero, unlike the defaults in FileAnalytics, so a nonzero value shows
  // that the setter ran.
  std::chrono::seconds minimumSessionDuration{0};
  std::chrono::seconds sessionTimeout{0};
  std::vector<std::string> events;
  std::vector<AnalyticsParams> eventParams;

  bool attributionStarted = false;
  AttributionConfig attributionConfig;
  int attributionPauses = 0, attributionResumes = 0;
  std::vector<std::string> attributions;

  bool socialInitialized = false;
  int activations = 0;
  // Held for the owner to call; nothing in this class invokes it.
  std::function<void(bool)> hideHandler;
};

}  // namespace df
