#pragma once
// Marks where a pre-placed armed enemy stands and how it behaves.
#include "engine/core/Component.h"
#include "game/level/StaticEnemy.h"

class StaticEnemySetup : public df::Component {
  DF_COMPONENT(StaticEnemySetup)
 public:
  StaticEnemy staticEnemy;

  template <class V> void Fields(V& v) { v("staticEnemy", staticEnemy); }

  void Awake() override;
};
