#pragma once
// Hands opaque event tokens to the platform's attribution service. The tokens are settings:
// the app token and the level tokens in GameConfig, the four single tokens below in the
// content that places the tracker; nothing is built into the code.
//
// Callers report in one line: AttributionTracker::Report(token), or the named helpers for the
// single tokens (ReportCharacterUnlocked, ReportCheckinClaimed).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/platform/Attribution.h"
#include "game/core/GameConfig.h"

class AttributionTracker : public df::Component {
  DF_COMPONENT(AttributionTracker)
 public:
  static constexpr int kSuppressLogLevel = 7;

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

  void Awake() override;
  void OnApplicationPause(bool paused) override;

  // The tracker configuration start-up builds from the fields.
  df::AttributionConfig BuildConfig() const;
  void SendEvent(const std::string& token);

  // Finds the game's tracker and sends the token; nothing happens when there is none.
  static void Report(std::string_view token);
  static void ReportCharacterUnlocked();
  static void ReportCheckinClaimed();
};

// Six lower-case letters or digits: the form of every configured attribution token.
bool IsAttributionToken(std::string_view token);
