#pragma once
// Points from the player toward the ammunition pick-up while it is off screen.
#include "game/hud/OffScreenPointer.h"

class AmmoOffScreenIndicator : public OffScreenPointer {
  DF_COMPONENT(AmmoOffScreenIndicator)
 public:
  // Takes the HUD's marker (ammoIndicator) and hides it.
  void Setup(GamePlayManager* gpm);
};
