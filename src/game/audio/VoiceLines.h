#pragma once
// What a character's voice is made of: its lines by id, one pooled source, and silence while
// the sound setting is off. EnemyVoices and PlayerVoice differ in when a line may start.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/audio/AudioClips.h"

class GlobalVars;

class VoiceLines : public df::Component {
 public:
  std::vector<AudioClips> AudioList;
  df::Ref<df::AudioSource> _source;
  float sfxVolume = 0.5f;
  df::Ref<GlobalVars> globalVars;

  template <class V> void Fields(V& v) {
    v("AudioList", AudioList);
    v("sfxVolume", sfxVolume);
  }

  void Awake() override;
  void Update() override;
  void StopTalking();

 protected:
  bool SoundOn() const;
  // The entry of `id` when it has a clip to play, or null.
  AudioClips* Line(int id);
};
