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
  static void Read(ClipRef& f, const Json& j, ReadContext& ctx);
  static void Write(const ClipRef& f, Json& out) { detail::WriteNameOrNull(f.name, out); }
  static void Copy(ClipRef& d, const ClipRef& s, CloneContext&) { d = s; }
};

}  // namespace df
