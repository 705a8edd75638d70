#pragma once
// Hands named events to the platform's analytics service. Fire and forget: nothing waits for
// an answer and nothing is retried.
//
// Start-up: when created it asks the service to check its dependencies; the answer may come
// on another thread and is handed to the main loop before it touches this component. On 0
// (available) the service is set up and the app-open event goes out. Events sent before or
// without that answer are still handed over.
//
// Callers anywhere in the game report an event in one line: AnalyticsLogger::Report("ShareBtn").
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/platform/Analytics.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

class AnalyticsLogger : public df::Component {
  DF_COMPONENT(AnalyticsLogger)
 public:
  static constexpr int kAvailable = 0;
  static constexpr int kUnanswered = -1;

  df::AssetRef<GameConfig> gameConfig;
  df::AssetRef<GameDatas> gameData;
  // What the service's start-up check answered; non-zero ("unavailable") until it has.
  int dependencyStatus = kUnanswered;

  template <class V> void Fields(V& v) {
    v("gameConfig", gameConfig);
    v("gameData", gameData);
  }

  void Awake() override;

  void LogEventSimple(const std::string& eventName);
  void LogEvent(std::string_view eventName, df::AnalyticsParams params);
  void InitializeAnalytics();
  void LogAppOpen();
  // The start-up check's answer, on the main loop.
  void OnDependencyStatus(int status);

  // Finds the game's logger and logs the event; nothing happens when there is none.
  static void Report(std::string_view eventName, df::AnalyticsParams params = {});
};
