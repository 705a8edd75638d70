#include "app/ComponentFields.h"

#include <algorithm>
#include <array>
#include <memory>

#include "app/ObjectPaths.h"
#include "engine/core/ComponentType.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"

namespace {

using Json = nlohmann::ordered_json;

// Kinds that name things loaded or wired by content; a console write cannot bind them.
constexpr std::array<std::string_view, 5> kContentKinds{"ref", "asset", "mesh", "texture", "clip"};

bool HoldsNull(const Json& j) {
  if (j.is_null()) return true;
  if (j.is_structured()) {
    for (const auto& e : j) {
      if (HoldsNull(e)) return true;
    }
  }
  return false;
}

// Reads {field: value} into `c`; false with the reader's message.
bool ReadOne(df::Component& c, const std::string& objectPath, std::string_view field, const Json& value,
             std::string& error, size_t& pendingRefs) {
  Json obj = Json::object();
  obj[std::string(field)] = value;
  df::ReadContext ctx;
  ctx.file = "console";
  ctx.objectPath = objectPath;
  df::JsonFieldReader reader(obj, ctx);
  try {
    c.Type().readFields(c, reader);
  } catch (const df::ContentError& e) {
    error = e.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    error = std::string("field '") + std::string(field) + "': " + e.what();
    return false;
  }
  pendingRefs = ctx.pendingRefs.size();
  return true;
}

}  // namespace

df::Component* FindComponentByType(const df::GameObject& go, std::string_view typeName) {
  for (const auto& c : go.components()) {
    if (c->Type().name == typeName) return c.get();
  }
  return nullptr;
}

Json ReadComponentFields(df::Component& c) {
  Json out = Json::object();
  if (!c.Type().writeFields) return out;
  df::JsonFieldWriter writer(out);
  c.Type().writeFields(c, writer);
  return out;
}

Json ListComponentFields(const df::Component& c) {
  Json out = Json::array();
  for (const df::FieldInfo& f : c.Type().fields) out.push_back({{"name", f.name}, {"kind", f.kind}});
  return out;
}

bool WriteComponentField(df::Component& c, std::string_view field, const Json& value, std::string& error) {
  const df::ComponentType& type = c.Type();
  const auto info = std::find_if(type.fields.begin(), type.fields.end(), [&](const df::FieldInfo& f) { return f.name == field; });
  if (info == type.fields.end() || !type.readFields) {
    error = type.name + " has no field \"" + std::string(field) + "\"";
    return false;
  }
  if (std::find(kContentKinds.begin(), kContentKinds.end(), info->kind) != kContentKinds.end()) {
    error = type.name + "." + info->name + " is a " + info->kind + " field, which only content sets";
    return false;
  }
  const Json before = ReadComponentFields(c)[info->name];
  // References inside lists and records read back as null: writing would lose them.
  if (HoldsNull(before)) {
    error = type.name + "." + info->name + " holds references, which only content sets";
    return false;
  }
  // The value is read into a detached copy first: a reader that fails half way (a list
  // cut short) leaves only the copy half written, and the live component is untouched.
  if (!type.create || !type.copyFields) {
    error = type.name + " cannot be written from the console";
    return false;
  }
  std::unique_ptr<df::Component> scratch(type.create());
  df::CloneContext clone;
  type.copyFields(*scratch, c, clone);
  size_t pending = 0;
  if (!ReadOne(*scratch, ObjectPath(c.gameObject()), info->name, value, error, pending)) return false;
  if (pending > 0) {
    error = type.name + "." + info->name + " holds references, which only content sets";
    return false;
  }
  type.copyFields(c, *scratch, clone);
  return true;
}
