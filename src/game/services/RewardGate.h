#pragma once
// The one door for bonus rewards and level break points: callers name a handler on one of
// their own objects and the gate calls it, 0.2 s after the offer for a reward, at once for a
// break. On desktop a rewarded offer is a short panel counting down ("Reward in 3…") that the
// player closes once it has run; a break point shows nothing and is only counted.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

namespace df {
class Text;
}

class RewardGate : public df::Component {
  DF_COMPONENT(RewardGate)
 public:
  df::AssetRef<GameConfig> gameConfig;
  df::AssetRef<GameDatas> gameData;
  // The offer panel, its countdown caption and the button that closes it once it has run.
  // Without a panel a reward is delivered as if the offer had been watched.
  df::Ref<df::GameObject> offerPanel;
  df::Ref<df::Text> offerText;
  df::Ref<df::GameObject> skipButton;
  int offerSeconds = 3;
  std::string _callBackFunction;
  df::Ref<df::GameObject> _callBackObject;
  // Offers made this run: rewarded panels shown, break points passed.
  int rewardedCount = 0;
  int interstitialCount = 0;

  template <class V> void Fields(V& v) {
    v("gameConfig", gameConfig);
    v("gameData", gameData);
    v("offerPanel", offerPanel);
    v("offerText", offerText);
    v("skipButton", skipButton);
    v("offerSeconds", offerSeconds);
  }
  template <class V> void Handlers(V& v) {
    v("RunVideoCallbackFunction", &RewardGate::RunVideoCallbackFunction);
    v("CallFunction", &RewardGate::CallFunction);
    v("SkipOffer", &RewardGate::SkipOffer);
  }

  void Awake() override;

  // Grants a reward: the handler `callbackFunction` of `go` runs 0.2 s (game time) after the
  // offer is closed. A newer request replaces a pending one.
  void ShowRewarded(df::GameObject* go, const std::string& callbackFunction);
  // Passes a break point: the handler runs at once; an empty name calls nothing.
  void ShowInterstatial(df::GameObject* go, const std::string& callbackFunction);
  void RunVideoCallbackFunction();
  void CallFunction();
  // The offer panel's close button, live once the countdown has run.
  void SkipOffer();
  bool OfferShown() const;
  // Drops a pending reward and closes its offer (a level start does this).
  void ClearPending();

 private:
  df::Routine Countdown();
};
