/*
 * Adds the three collider components and the body component to the registry passed in, and keeps
 * no state of its own here.
 */
#include "engine/physics/RegisterPhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace df {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Add<BoxCollider>();
  registry.Add<SphereCollider>();
  registry.Add<CapsuleCollider>();
  registry.Add<Rigidbody>();
}

}  // namespace df
