/*
 * Turns a behaviour entry from controller data into an object by looking up its type name and
 * handing the entry's fields to the factory stored under it.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <nlohmann/json.hpp>

namespace df {

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const BehaviourEntry& entry,
                                                                      ReadContext& ctx) const {
  auto it = _types.find(entry.type);
  if (it == _types.end()) {
    ctx.field = "type";
    ctx.Fail("unknown state behaviour '" + entry.type + "'");
  }
  // Absent or null fields become an empty object, which RefuseFields accepts for a type that
  // declares none.
  return it->second(entry.fields && !entry.fields->is_null() ? *entry.fields : Json::object(), ctx);
}

void StateBehaviourRegistry::RefuseFields(const Json& fields, ReadContext& ctx) {
  if (fields.empty()) return;
  ctx.field = fields.begin().key();
  ctx.Fail("unknown field");
}

}  // namespace df
