/*
 * Adds a box's size to the fields every collider loads, and describes both as one shape.
 */
#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/Extent.h"

namespace df {

class BoxCollider : public Collider {
  DF_COMPONENT(BoxCollider)

 public:
  Extent3 size{1.0f, 1.0f, 1.0f};

  template <class V> void Fields(V& v) {
    Collider::Fields(v);
    v("size", size);
  }
  ShapeDesc Shape() const override;
};

}  // namespace df
