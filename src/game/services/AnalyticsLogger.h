#pragma once
// Hands named events to the platform's analytics sink. Fire and forget: nothing waits for an
// answer and nothing is retried.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

class AnalyticsLogger : public df::Component {
  DF_COMPONENT(AnalyticsLogger)
 public:
  df::AssetRef<GameConfig> gameConfig;
  df::AssetRef<GameDatas> gameData;
  // What the sink's start-up check answered; non-zero ("unavailable") until it has.
  int dependencyStatus = -1;

  template <class V> void Fields(V& v) {
    v("gameConfig", gameConfig);
    v("gameData", gameData);
  }

  void LogEventSimple(const std::string& eventName);
};
