#pragma once
namespace df {
class TypeRegistry;
// Component types of the render module, by name, for content loading.
void RegisterRenderTypes(TypeRegistry& types);
}  // namespace df
