#pragma once
// The rate-us moment: reports it to attribution and analytics and opens the game's store page
// through the platform's open-address service.
#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"

class RateUs : public df::Component {
  DF_COMPONENT(RateUs)
 public:
  df::AssetRef<GameConfig> gameConfig;

  template <class V> void Fields(V& v) { v("gameConfig", gameConfig); }
  template <class V> void Handlers(V& v) { v("CallRateUs", &RateUs::CallRateUs); }

  void CallRateUs();
};
