#pragma once
// A stage's ammunition: where a pick-up lies at the start, how many magazines each pick-up
// gives, and (as this object's children) where later pick-ups may appear.
#include "engine/core/Component.h"

class AmmoSetup : public df::Component {
  DF_COMPONENT(AmmoSetup)
 public:
  df::Ref<df::GameObject> preSpawnAmmoPoint;
  float ammoMagazine = 0.0f;

  template <class V> void Fields(V& v) {
    v("preSpawnAmmoPoint", preSpawnAmmoPoint);
    v("ammoMagazine", ammoMagazine);
  }

  // 0 means the default of one and a half magazines.
  static constexpr float kDefaultMagazines = 1.5f;
};
