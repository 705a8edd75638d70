#pragma once
// Makes the physics components loadable by type name.
namespace df {
class TypeRegistry;
void RegisterPhysicsTypes(TypeRegistry& registry);
}  // namespace df
