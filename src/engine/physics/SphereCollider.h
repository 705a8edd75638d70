/*
 * A collider whose one field of its own, the radius, is visited after the base class's fields.
 */
#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/Extent.h"

namespace df {

class SphereCollider : public Collider {
  DF_COMPONENT(SphereCollider)

 public:
  Extent radius = 0.5f;

  template <class V> void Fields(V& v) {
    Collider::Fields(v);
    v("radius", radius);
  }
  ShapeDesc Shape() const override;
};

}  // namespace df
