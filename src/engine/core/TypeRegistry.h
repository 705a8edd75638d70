#pragma once
// Component types by name, for content loading. Each module registers its own types once at
// start-up (RegisterCoreTypes, RegisterPhysicsTypes, ...).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/ComponentType.h"

namespace df {

class TypeRegistry {
 public:
  template <class T> void Add() { Add(T::StaticType()); }
  void Add(const ComponentType& type) { _types[type.name] = &type; }
  const ComponentType* Find(std::string_view name) const {
    auto it = _types.find(std::string(name));
    return it == _types.end() ? nullptr : it->second;
  }
  const std::map<std::string, const ComponentType*>& all() const { return _types; }

 private:
  std::map<std::string, const ComponentType*> _types;
};

}  // namespace df
