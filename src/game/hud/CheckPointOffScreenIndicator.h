#pragma once
// Points from the player toward the next checkpoint while it is off screen.
#include "game/hud/OffScreenPointer.h"

class CheckPointOffScreenIndicator : public OffScreenPointer {
  DF_COMPONENT(CheckPointOffScreenIndicator)
 public:
  // Takes the HUD's marker (checkPointIndicator) and hides it.
  void Setup(GamePlayManager* gpm);
};
