#pragma once
// The enemies' one shared voice; lines are asked for by id.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/audio/AudioClips.h"

class EnemyController;
class GlobalVars;

class EnemyVoices : public df::Component {
  DF_COMPONENT(EnemyVoices)
 public:
  std::vector<AudioClips> AudioList;
  df::Ref<EnemyController> _enemy;
  df::Ref<df::AudioSource> _source;
  float sfxVolume = 0.5f;
  df::Ref<GlobalVars> globalVars;

  template <class V> void Fields(V& v) {
    v("AudioList", AudioList);
    v("sfxVolume", sfxVolume);
  }
  template <class V> void Handlers(V& v) { v("StopTalking", &EnemyVoices::StopTalking); }

  void Awake() override;
  void Update() override;
  void Speech(int id, float valueMult);
  void StopTalking();
};
