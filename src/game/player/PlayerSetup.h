#pragma once
// One per stage root: where the player stands when the stage begins and the stage's
// targeting and shooting ranges. The level session copies these into its stage record.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerSetup : public df::Component {
  DF_COMPONENT(PlayerSetup)
 public:
  bool dontUsePlayerPosition = false;
  df::Ref<df::GameObject> playerPosition;  // the component's own object, set when created
  float enemyTargetSeeRange = 15.0f;
  float zombieTargetSeeRange = 8.0f;
  float overWriteShootRange = 0.0f;  // > 0 replaces the default shooting range of 10

  template <class V> void Fields(V& v) {
    v("dontUsePlayerPosition", dontUsePlayerPosition);
    v("enemyTargetSeeRange", enemyTargetSeeRange);
    v("zombieTargetSeeRange", zombieTargetSeeRange);
    v("overWriteShootRange", overWriteShootRange);
  }

  void Awake() override;
};
