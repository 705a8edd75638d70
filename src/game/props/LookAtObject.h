#pragma once
// Turns smoothly toward another object (turrets, lamps, heads).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LookAtObject : public df::Component {
  DF_COMPONENT(LookAtObject)
 public:
  df::Ref<df::GameObject> lookAtObj;
  float damp = 1.0f;
  template <class V> void Fields(V& v) {
    v("lookAtObj", lookAtObj);
    v("damp", damp);
  }
  void Update() override;
};
