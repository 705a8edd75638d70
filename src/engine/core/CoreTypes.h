#pragma once
namespace df {
class TypeRegistry;
// Registers the component types the core itself provides.
void RegisterCoreTypes(TypeRegistry& types);
}  // namespace df
