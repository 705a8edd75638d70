/*
 * Resolves a clip name from JSON to a library pointer at read time; null gives an empty reference.
 */
#include "engine/anim/ClipRef.h"

#include "engine/core/FieldsJson.h"

namespace df {

void FieldTraits<ClipRef>::Read(ClipRef& f, const Json& j, ReadContext& ctx) {
  f = {};
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a clip name or null");
  f.name = j.get<std::string>();
  f.clip = FindLibraryClip(f.name);
  if (!f.clip) ctx.Fail("unknown clip \"" + f.name + "\"");
}

}  // namespace df
