#pragma once
// The stage's default camera set-up, read into the stage record when the level is built.
#include "engine/core/Component.h"
#include "game/camera/CamSetup.h"

class CameraSetup : public df::Component {
  DF_COMPONENT(CameraSetup)
 public:
  CamSetup camSetup;

  template <class V> void Fields(V& v) { v("camSetup", camSetup); }
};
