#include "engine/anim/StateMachineBehaviour.h"

namespace df {

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const BehaviourSpec& spec,
                                                                      ReadContext& ctx) const {
  auto it = _types.find(spec.type);
  if (it == _types.end()) {
    ctx.field = "type";
    ctx.Fail("unknown state behaviour '" + spec.type + "'");
  }
  return it->second(spec.fields.is_null() ? Json::object() : spec.fields, ctx);
}

}  // namespace df
