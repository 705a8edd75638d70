#pragma once
// Behaviours attached to controller states in data. The animator creates one of each per
// character and calls it when its state is entered or left.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include "engine/anim/ControllerInstance.h"
#include "engine/core/Fields.h"

namespace df {

class Animator;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {}
};

// Behaviour types by name. A type declares its data fields like a component does
// (`template <class V> void Fields(V& v)`), read from the behaviour's entry in the
// controller file.
class StateBehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>(const Json& fields, ReadContext& ctx)>;

  template <class T> void Add(std::string name) {
    _types[std::move(name)] = [](const Json& fields, ReadContext& ctx) -> std::unique_ptr<StateMachineBehaviour> {
      auto b = std::make_unique<T>();
      if constexpr (HasFields<T>) {
        ReadRecord(*b, fields, ctx);
      } else {
        RefuseFields(fields, ctx);
      }
      return b;
    };
  }
  // A behaviour without fields takes none: the first member present is an unknown field.
  static void RefuseFields(const Json& fields, ReadContext& ctx);
  bool Has(std::string_view name) const { return _types.count(std::string(name)) > 0; }
  // Throws ContentError (naming `ctx`) for an unknown type or a bad field.
  std::unique_ptr<StateMachineBehaviour> Create(const BehaviourEntry& entry, ReadContext& ctx) const;

 private:
  std::map<std::string, Factory> _types;
};

}  // namespace df
