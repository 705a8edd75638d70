#pragma once
// A camera zone: a trigger volume tagged "Cam" whose set-up the camera takes while the
// player is inside (and, with setDefaultOnExit, gives back on leaving).
#include "engine/core/Component.h"
#include "game/camera/CamSetup.h"

class CamControlTrigger : public df::Component {
  DF_COMPONENT(CamControlTrigger)
 public:
  CamSetup camSetup;

  template <class V> void Fields(V& v) { v("camSetup", camSetup); }
};
