#pragma once
// Lets a stage object shake the camera with its own strength (a blast, a slammed door).
#include "engine/core/Component.h"

class CamShake;

class ShakeCamera : public df::Component {
  DF_COMPONENT(ShakeCamera)
 public:
  float myValue = 0.0f;
  df::Ref<CamShake> _camShake;

  template <class V> void Fields(V& v) { v("myValue", myValue); }
  template <class V> void Handlers(V& v) {
    v("ShakeCam", &ShakeCamera::ShakeCam);
    v("ShakeCamMyValue", &ShakeCamera::ShakeCamMyValue);
  }

  void SetupSC();
  void ShakeCam(float value);
  void ShakeCamMyValue();
};
