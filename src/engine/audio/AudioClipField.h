#pragma once
// Clip fields in data name a clip of the sound bank ("sfx/Footstep/0"); null is no clip.
#include "engine/audio/AudioBank.h"
#include "engine/core/Fields.h"

namespace df {

template <> struct FieldTraits<AudioClipPtr> {
  static constexpr const char* kKind = "clip";
  static void Read(AudioClipPtr& f, const Json& j, ReadContext& ctx);
  static void Write(const AudioClipPtr& f, Json& out);
  static void Copy(AudioClipPtr& d, const AudioClipPtr& s, CloneContext&) { d = s; }
};

}  // namespace df
