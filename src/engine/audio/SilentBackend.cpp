/*
 * Simulates playback with one cursor per voice. An id is the slot index plus one, which leaves 0
 * free to mean no voice. Play, Stop and SetClip rewind the cursor and Update moves it on, so a
 * sound ends or wraps only when time is handed in. Setters ignore an id that is not in use, and
 * queries answer false or zero.
 */
#include "engine/audio/SilentBackend.h"

#include <cmath>

namespace df {

SilentBackend::Voice* SilentBackend::Get(VoiceId v) {
  return (v >= 1 && v <= _voices.size() && _voices[v - 1].used) ? &_voices[v - 1] : nullptr;
}
const SilentBackend::Voice* SilentBackend::Get(VoiceId v) const {
  return (v >= 1 && v <= _voices.size() && _voices[v - 1].used) ? &_voices[v - 1] : nullptr;
}

VoiceId SilentBackend::CreateVoice() {
  for (size_t i = 0; i < _voices.size(); ++i)
    if (!_voices[i].used) {
      // The lowest free slot is reused under its old id, so callers must forget an id once they
      // destroy it.
      _voices[i] = Voice{};
      _voices[i].used = true;
      return VoiceId(i + 1);
    }
  _voices.push_back(Voice{});
  _voices.back().used = true;
  return VoiceId(_voices.size());
}

void SilentBackend::DestroyVoice(VoiceId v) {
  if (Voice* x = Get(v)) *x = Voice{};
}

void SilentBackend::SetClip(VoiceId v, const AudioClipPtr& clip) {
  if (Voice* x = Get(v)) {
    x->playing = false;
    x->cursor = 0;
    x->clip = clip;
    // Without a clip the length is 0, and Play then leaves the voice stopped.
    x->length = clip ? clip->length() : 0.0;
  }
}
void SilentBackend::SetGain(VoiceId v, float gain) {
  if (Voice* x = Get(v)) x->gain = gain;
}
void SilentBackend::SetPitch(VoiceId v, float pitch) {
  if (Voice* x = Get(v)) x->pitch = pitch;
}
void SilentBackend::SetLooping(VoiceId v, bool loop) {
  if (Voice* x = Get(v)) x->loop = loop;
}
void SilentBackend::SetPosition(VoiceId, bool, const glm::vec3&) {}

void SilentBackend::Play(VoiceId v) {
  if (Voice* x = Get(v)) {
    x->cursor = 0;
    x->playing = x->length > 0;
  }
}
void SilentBackend::Stop(VoiceId v) {
  if (Voice* x = Get(v)) {
    x->playing = false;
    x->cursor = 0;
  }
}
bool SilentBackend::IsPlaying(VoiceId v) const {
  const Voice* x = Get(v);
  return x && x->playing;
}
float SilentBackend::PlaybackTime(VoiceId v) const {
  const Voice* x = Get(v);
  return x ? float(x->cursor) : 0.0f;
}
float SilentBackend::Gain(VoiceId v) const {
  const Voice* x = Get(v);
  return x ? x->gain : 0.0f;
}
float SilentBackend::Pitch(VoiceId v) const {
  const Voice* x = Get(v);
  return x ? x->pitch : 0.0f;
}
int SilentBackend::playingCount() const {
  int n = 0;
  for (const Voice& x : _voices) n += x.used && x.playing;
  return n;
}

void SilentBackend::Update(double realDt) {
  if (realDt <= 0) return;
  for (Voice& x : _voices) {
    if (!x.used || !x.playing) continue;
    // Mixers clamp the resampling step to positive values; a zero pitch holds the cursor.
    double pitch = x.pitch > 0 ? std::min(double(x.pitch), 16.0) : 0.0;
    // The cursor counts clip seconds, so at pitch 2 a step of 0.25 s adds 0.5. In a 1 s clip, 0.8
    // becomes 1.3, which wraps to 0.3 when looping and otherwise ends the sound. The length is
    // above 0 here, since Play starts nothing shorter.
    x.cursor += realDt * pitch;
    if (x.cursor >= x.length) {
      if (x.loop)
        x.cursor = std::fmod(x.cursor, x.length);
      else {
        x.playing = false;
        x.cursor = 0;
      }
    }
  }
}

}  // namespace df
