/*
 * Copies the box's centre and size, before any scale, into the description the simulation takes.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentType.h"

namespace df {

DF_COMPONENT_IMPL(BoxCollider)

ShapeDesc BoxCollider::Shape() const {
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace df
