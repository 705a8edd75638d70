#pragma once
// Clip fields in data name a clip of the sound bank ("sfx/Footstep/0"); null is no clip.
#include "engine/audio/AudioBank.h"
#include "engine/core/Fields.h"

namespace df {

template <> struct FieldTraits<AudioClipPtr> {
  static constexpr const char* kKind = "clip";
  static void Read(AudioClipPtr& f, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      f = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a sound clip name or null");
    f = AudioBank::Shared().Find(j.get<std::string>());
    if (!f) {
      const SoundBankStatus& st = AudioBank::SharedStatus();
      ctx.Fail("unknown sound clip \"" + j.get<std::string>() + "\"" + (st.ok ? "" : " (" + st.detail + ")"));
    }
  }
  static Json Write(const AudioClipPtr& f) { return f ? Json(f->name()) : Json(nullptr); }
  static void Copy(AudioClipPtr& d, const AudioClipPtr& s, CloneContext&) { d = s; }
};

}  // namespace df
