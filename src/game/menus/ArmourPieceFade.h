#pragma once
// On a loose armour piece: once thrown (switched on), it lies for a while, then shrinks away
// and switches off, so a long fight does not litter the floor.
#include "engine/core/Component.h"

class ArmourPieceFade : public df::Component {
  DF_COMPONENT(ArmourPieceFade)
 public:
  float lieTime = 3.0f;
  float fadeTime = 0.8f;

  template <class V> void Fields(V& v) {
    v("lieTime", lieTime);
    v("fadeTime", fadeTime);
  }

  void OnEnable() override;
  void Update() override;

 private:
  float _age = 0.0f;
  df::Vec3 _fullScale{1.0f};
};
