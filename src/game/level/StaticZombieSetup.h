#pragma once
// Marks where a pre-placed zombie stands and how it behaves.
#include "engine/core/Component.h"
#include "game/level/StaticZombie.h"

class StaticZombieSetup : public df::Component {
  DF_COMPONENT(StaticZombieSetup)
 public:
  StaticZombie staticZombie;

  template <class V> void Fields(V& v) { v("staticZombie", staticZombie); }

  void Awake() override;
};
