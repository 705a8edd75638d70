/*
 * Describes a sphere collider to its callers as a ShapeDesc with centre and radius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/ComponentType.h"

namespace df {

DF_COMPONENT_IMPL(SphereCollider)

ShapeDesc SphereCollider::Shape() const {
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace df
