#pragma once
// Blows up chosen pre-placed zombies on a scripted event (no coins are paid).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BlowZombies : public df::Component {
  DF_COMPONENT(BlowZombies)
 public:
  std::vector<df::Ref<df::GameObject>> staticZombieSetup;  // each carries a StaticZombieSetup
  template <class V> void Fields(V& v) { v("staticZombieSetup", staticZombieSetup); }
  template <class V> void Handlers(V& v) { v("BlowThem", &BlowZombies::BlowThem); }
  void BlowThem();
};
