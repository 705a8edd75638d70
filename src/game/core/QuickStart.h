#pragma once
// Stands in the "Weapons" scene until the weapons menu is built: after a moment it takes the
// menu's default card for the coming level and goes on into "Level" through the fader.
#include "engine/core/Component.h"

class QuickStart : public df::Component {
  DF_COMPONENT(QuickStart)
 public:
  float delay = 1.0f;
  int slot = 0;

  template <class V> void Fields(V& v) {
    v("delay", delay);
    v("slot", slot);
  }
  template <class V> void Handlers(V& v) { v("Go", &QuickStart::Go); }

  void Start() override;
  void Go();
};
