#pragma once
// Registers the animation module's component types for content loading.
namespace df {
class TypeRegistry;
void RegisterAnimTypes(TypeRegistry& types);
}  // namespace df
