/*
 * Writes a clip to JSON as its name, or null for none, and reads it back by looking the name up in
 * the shared sound bank.
 */
#include "engine/audio/AudioClipField.h"

#include "engine/core/FieldsJson.h"

namespace df {

void FieldTraits<AudioClipPtr>::Read(AudioClipPtr& f, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    f = nullptr;
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a sound clip name or null");
  f = AudioBank::Shared().Find(j.get<std::string>());
  if (!f) {
    // Adds the bank's own load error, which may be why the name is missing.
    const SoundBankStatus& st = AudioBank::SharedStatus();
    ctx.Fail("unknown sound clip \"" + j.get<std::string>() + "\"" + (st.ok ? "" : " (" + st.detail + ")"));
  }
}

void FieldTraits<AudioClipPtr>::Write(const AudioClipPtr& f, Json& out) {
  if (f) {
    out = f->name();
  } else {
    out = nullptr;
  }
}

}  // namespace df
