#pragma once
// The small interface every sound output sits behind. A voice is one playing channel (an
// OpenAL source, or a cursor in the silent backend); AudioSource components own voices.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"

namespace df {

using VoiceId = uint32_t;  // 0 = none

class AudioBackend {
public:
  virtual ~AudioBackend() = default;

  virtual const char* Name() const = 0;
  // Whether time advances only through Update (silent, loopback): tests rely on it.
  virtual bool Deterministic() const = 0;

  virtual VoiceId CreateVoice() = 0;  // 0 when the backend has no voice left
  virtual void DestroyVoice(VoiceId v) = 0;

  // Setting a clip stops the voice, as a clip change does on every source.
  virtual void SetClip(VoiceId v, const AudioClipPtr& clip) = 0;
  virtual void SetGain(VoiceId v, float gain) = 0;
  virtual void SetPitch(VoiceId v, float pitch) = 0;
  virtual void SetLooping(VoiceId v, bool loop) = 0;
  // spatial false: heard at the listener (the game's own distance factor does the rest).
  virtual void SetPosition(VoiceId v, bool spatial, const glm::vec3& position) = 0;
  virtual void Play(VoiceId v) = 0;  // from the start, restarting if already playing
  virtual void Stop(VoiceId v) = 0;
  virtual bool IsPlaying(VoiceId v) const = 0;
  virtual float PlaybackTime(VoiceId v) const = 0;  // seconds into the clip

  virtual void SetListenerGain(float gain) = 0;
  virtual void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;

  // Once per frame with the unscaled frame time.
  virtual void Update(double realDt) = 0;
};

}  // namespace df
