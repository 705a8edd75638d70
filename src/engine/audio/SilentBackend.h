#pragma once
// The headless twin of the OpenAL backend: no samples are mixed, but every voice plays for
// its clip's length scaled by pitch, loops and stops exactly as the real one would, driven
// by the time handed to Update. Used by --headless, by tests, and when no device opens.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace df {

class SilentBackend final : public AudioBackend {
public:
  // Room for every source of a busy level, so the first shot of a pooled character does not
  // grow the voice list mid-fight.
  SilentBackend() { _voices.reserve(1024); }
  const char* Name() const override { return "silent"; }
  bool Deterministic() const override { return true; }

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId v) override;
  void SetClip(VoiceId v, const AudioClipPtr& clip) override;
  void SetGain(VoiceId v, float gain) override;
  void SetPitch(VoiceId v, float pitch) override;
  void SetLooping(VoiceId v, bool loop) override;
  void SetPosition(VoiceId v, bool spatial, const glm::vec3& position) override;
  void Play(VoiceId v) override;
  void Stop(VoiceId v) override;
  bool IsPlaying(VoiceId v) const override;
  float PlaybackTime(VoiceId v) const override;
  void SetListenerGain(float gain) override { _listenerGain = gain; }
  void SetListener(const glm::vec3&, const glm::vec3&, const glm::vec3&) override {}
  void Update(double realDt) override;

  float listenerGain() const { return _listenerGain; }
  float Gain(VoiceId v) const;
  float Pitch(VoiceId v) const;
  int playingCount() const;

private:
  struct Voice {
    bool used = false;
    AudioClipPtr clip;
    double length = 0;  // seconds at pitch 1
    double cursor = 0;
    float gain = 1, pitch = 1;
    bool loop = false, playing = false;
  };
  Voice* Get(VoiceId v);
  const Voice* Get(VoiceId v) const;

  std::vector<Voice> _voices;  // id = index + 1; freed slots are reused
  float _listenerGain = 1;
};

}  // namespace df
