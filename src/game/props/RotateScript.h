#pragma once
// Spins its object at a constant rate about its own axes.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

class RotateScript : public df::Component {
  DF_COMPONENT(RotateScript)
 public:
  df::Vec3 rotateValue{0.0f};  // degrees per second
  template <class V> void Fields(V& v) { v("rotateValue", rotateValue); }
  void Update() override;
};
