#pragma once
// What the services are when the player turned analytics off (--no-analytics, or
// "analytics": false in the save folder's settings.json): everything is dropped, the
// analytics check answers "unavailable" and the social service never initialises.
#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/SocialService.h"

namespace df {

class DisabledServices : public AnalyticsService, public AttributionService, public SocialService {
 public:
  using AnalyticsService::LogEvent;
  static constexpr int kUnavailable = 1;

  void CheckAndFixDependencies(std::function<void(int)> answer) override {
    if (answer) answer(kUnavailable);
  }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void SetUserProperty(std::string_view, std::string_view) override {}
  void SetUserId(std::string_view) override {}
  void SetMinimumSessionDuration(std::chrono::seconds) override {}
  void SetSessionTimeoutDuration(std::chrono::seconds) override {}
  void LogEvent(std::string_view, AnalyticsParams) override {}

  void Start(const AttributionConfig&) override {}
  void OnPause() override {}
  void OnResume() override {}
  void TrackEvent(std::string_view) override {}

  bool IsInitialized() const override { return false; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
    // The completion handler checks IsInitialized and finds it false.
    if (onInitComplete) onInitComplete();
  }
  void ActivateApp() override {}
};

}  // namespace df
