/*
 * Copies the capsule's fields, before any scale, into a ShapeDesc; height still counts both caps
 * there.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/ComponentType.h"

namespace df {

DF_COMPONENT_IMPL(CapsuleCollider)

ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace df
