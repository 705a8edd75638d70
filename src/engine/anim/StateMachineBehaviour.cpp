#include "engine/anim/StateMachineBehaviour.h"

namespace df {

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const BehaviourEntry& entry,
                                                                      ReadContext& ctx) const {
  auto it = _types.find(entry.type);
  if (it == _types.end()) {
    ctx.field = "type";
    ctx.Fail("unknown state behaviour '" + entry.type + "'");
  }
  return it->second(entry.fields.is_null() ? Json::object() : entry.fields, ctx);
}

}  // namespace df
