#pragma once
// The one door for bonus rewards and level break points: callers name a handler on one of
// their own objects and the gate calls it, 0.2 s later for a reward, at once for a break.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

class RewardGate : public df::Component {
  DF_COMPONENT(RewardGate)
 public:
  df::AssetRef<GameConfig> gameConfig;
  df::AssetRef<GameDatas> gameData;
  std::string _callBackFunction;
  df::Ref<df::GameObject> _callBackObject;

  template <class V> void Fields(V& v) {
    v("gameConfig", gameConfig);
    v("gameData", gameData);
  }
  template <class V> void Handlers(V& v) {
    v("RunVideoCallbackFunction", &RewardGate::RunVideoCallbackFunction);
    v("CallFunction", &RewardGate::CallFunction);
  }

  void ShowRewarded(df::GameObject* go, const std::string& callbackFunction);
  void ShowInterstatial(df::GameObject* go, const std::string& callbackFunction);
  void RunVideoCallbackFunction();
  void CallFunction();
};
