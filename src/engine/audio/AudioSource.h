#pragma once
// A sound emitter on an object: one clip with volume, pitch and loop, plus overlapping
// one-shots. Fields may be changed at any time; the audio phase of the frame pushes them to
// the backend, and Play pushes them at once.
#include <array>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

namespace df {

class AudioSource : public Component {
  DF_COMPONENT(AudioSource)
public:
  AudioClipPtr clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  // Positioned in the world for distance cues; otherwise heard at the listener.
  bool spatial = false;

  template <class V> void Fields(V& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("mute", mute);
    v("playOnAwake", playOnAwake);
    v("spatial", spatial);
  }

  ~AudioSource() override;

  void Play();
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
  void Stop();
  // True while the clip or any one-shot is still sounding.
  bool isPlaying() const;
  float time() const;  // seconds into the main clip

  // The audio phase: every live source pushes its fields to the backend.
  static void SyncAll();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  static constexpr int kOneShots = 4;
  void Sync();
  // Binds the source to the open backend; the main voice is made only when asked for.
  void EnsureVoice(bool main);
  void ReleaseVoices();
  // The backend the voices were made on, if it is still the one open.
  AudioBackend* Live() const;

  VoiceId _voice = 0;
  AudioBackend* _backend = nullptr;  // the backend the voices belong to
  uint64_t _generation = 0;          // ...and which opening of it
  AudioClipPtr _voiceClip;
  std::array<VoiceId, kOneShots> _shots{};
  std::array<float, kOneShots> _shotScale{};
  int _nextShot = 0;
  int _registry = -1;
};

}  // namespace df
