#pragma once
// Decides when the rate-us moment comes: past day 5, on every third completed level of the
// run (and before the first).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GlobalVars;

class RateUsOffer : public df::Component {
  DF_COMPONENT(RateUsOffer)
 public:
  df::Ref<GlobalVars> globalVars;

  template <class V> void Fields(V& v) { v("globalVars", globalVars); }
  template <class V> void Handlers(V& v) { v("Offer", &RateUsOffer::Offer); }

  void Offer();
  static bool ShouldOffer(int levelInd, int levelCompleded);
};
