#pragma once
// A clip named in data ("_shootAnimation": "Shoot/RifleAuto"), resolved against the
// animation library while the template is read; an unknown name is a content error.
#include <string>
#include "engine/anim/AnimationClip.h"
#include "engine/core/Fields.h"

namespace df {

struct ClipRef {
  std::string name;
  const AnimationClip* clip = nullptr;
  const AnimationClip* get() const { return clip; }
  explicit operator bool() const { return clip != nullptr; }
};

// Looks `name` up in the running engine's animation library; nullptr when unknown.
const AnimationClip* FindLibraryClip(const std::string& name);

template <> struct FieldTraits<ClipRef> {
  static constexpr const char* kKind = "clip";
  static void Read(ClipRef& f, const Json& j, ReadContext& ctx) {
    f = {};
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a clip name or null");
    f.name = j.get<std::string>();
    f.clip = FindLibraryClip(f.name);
    if (!f.clip) ctx.Fail("unknown clip \"" + f.name + "\"");
  }
  static Json Write(const ClipRef& f) { return f.name.empty() ? Json(nullptr) : Json(f.name); }
  static void Copy(ClipRef& d, const ClipRef& s, CloneContext&) { d = s; }
};

}  // namespace df
