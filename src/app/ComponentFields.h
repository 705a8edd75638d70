#pragma once
// A component's declared fields as the console sees them: read as JSON, written one at a
// time through the same strict reader content uses, so a value of the wrong kind is refused
// with the reader's own message and the field keeps its old value.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace df {
class Component;
class GameObject;
}  // namespace df

// The first component of `go` whose type is named `typeName`, or nullptr.
df::Component* FindComponentByType(const df::GameObject& go, std::string_view typeName);

// Every declared field by name (references read as null).
nlohmann::ordered_json ReadComponentFields(df::Component& c);
// {"name": ..., "kind": ...} for every declared field, in declaration order.
nlohmann::ordered_json ListComponentFields(const df::Component& c);

// False with a one-line reason when there is no such field, its kind is one content sets
// (references, assets, meshes, textures, clips), or `value` does not read as that kind.
bool WriteComponentField(df::Component& c, std::string_view field, const nlohmann::ordered_json& value,
                         std::string& error);
