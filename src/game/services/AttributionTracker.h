#pragma once
// Hands opaque event tokens to the platform's attribution sink. The tokens themselves are
// configuration; nothing is built into the code.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"

class AttributionTracker : public df::Component {
  DF_COMPONENT(AttributionTracker)
 public:
  df::AssetRef<GameConfig> gameConfig;
  bool eventBuffering = false;
  bool sendInBackground = false;
  bool launchDeferredDeeplink = true;
  int logLevel = 1;
  int environment = 1;
  // The four single events of the account, six lower-case letters or digits each.
  std::string levelCompletedToken;
  std::string gameOverToken;
  std::string characterUnlockedToken;
  std::string checkinClaimedToken;

  template <class V> void Fields(V& v) {
    v("gameConfig", gameConfig);
    v("eventBuffering", eventBuffering);
    v("sendInBackground", sendInBackground);
    v("launchDeferredDeeplink", launchDeferredDeeplink);
    v("logLevel", logLevel);
    v("environment", environment);
    v("levelCompletedToken", levelCompletedToken);
    v("gameOverToken", gameOverToken);
    v("characterUnlockedToken", characterUnlockedToken);
    v("checkinClaimedToken", checkinClaimedToken);
  }

  void SendEvent(const std::string& token);
};
