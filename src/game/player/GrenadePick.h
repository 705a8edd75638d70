#pragma once
// A grenade pick-up; the level shows it only where the player may carry more grenades.
#include "engine/core/Component.h"

class GrenadePick : public df::Component {
  DF_COMPONENT(GrenadePick)
 public:
  void ActivateDeactivate(bool tf);
};
