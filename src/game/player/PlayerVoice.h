#pragma once
// The player's voice lines by id; lines never overlap.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/audio/AudioClips.h"

class PlayerController;
class GlobalVars;

class PlayerVoice : public df::Component {
  DF_COMPONENT(PlayerVoice)
 public:
  std::vector<AudioClips> AudioList;
  df::Ref<PlayerController> _player;
  df::Ref<df::AudioSource> _source;
  float sfxVolume = 0.5f;
  df::Ref<GlobalVars> globalVars;

  template <class V> void Fields(V& v) {
    v("AudioList", AudioList);
    v("sfxVolume", sfxVolume);
  }
  template <class V> void Handlers(V& v) {
    v("Speech", &PlayerVoice::Speech);
    v("StopTalking", &PlayerVoice::StopTalking);
  }

  void Awake() override;
  void Update() override;
  void Speech(int id);
  void StopTalking();
};
