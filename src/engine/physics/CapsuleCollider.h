#pragma once
// Height is the full length including both caps, along `direction` (0 = X, 1 = Y, 2 = Z).
#include "engine/physics/Collider.h"
#include "engine/physics/Extent.h"

namespace df {

class CapsuleCollider : public Collider {
  DF_COMPONENT(CapsuleCollider)

 public:
  Extent radius = 0.5f;
  Extent height = 2.0f;
  int direction = 1;

  template <class V> void Fields(V& v) {
    Collider::Fields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
  }
  ShapeDesc Shape() const override;
};

}  // namespace df
