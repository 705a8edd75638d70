#pragma once
// Scene objects named by path for the console: "GlobalVars/UI/MenuUI/Play", from a
// root of any loaded scene, hidden objects included. Where siblings share a name, the second
// and later ones are told apart by an index: "Stage1/Enemy[2]" is the third "Enemy".
#include <string>
#include <string_view>

namespace df {
class GameObject;
class World;
}  // namespace df

// The object at `path`, or nullptr.
df::GameObject* FindObjectByPath(const df::World& world, std::string_view path);
// The path that FindObjectByPath resolves back to this object.
std::string ObjectPath(const df::GameObject& go);
