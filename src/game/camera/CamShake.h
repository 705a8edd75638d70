#pragma once
// Shakes one transform of the camera rig along three curves. Runs may overlap; each writes
// the local position every frame and the one that ends puts it back to zero.
#include "engine/core/Component.h"
#include "game/camera/ShakeCurve.h"

class CamShake : public df::Component {
  DF_COMPONENT(CamShake)
 public:
  ShakeCurve camShakeY;
  ShakeCurve camShakeX;
  ShakeCurve camShakeZ;
  bool randomize = false;
  float _time = 0.0f;

  template <class V> void Fields(V& v) {
    v("camShakeY", camShakeY);
    v("camShakeX", camShakeX);
    v("camShakeZ", camShakeZ);
    v("randomize", randomize);
  }

  void Shake(float intensity, bool shakeY, float timme);

 private:
  df::Routine ShakeRun(float scale, bool shakeY);
};
