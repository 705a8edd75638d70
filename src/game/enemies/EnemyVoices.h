#pragma once
// The enemies' one shared voice; lines are asked for by id.
#include "game/audio/VoiceLines.h"

class EnemyController;

class EnemyVoices : public VoiceLines {
  DF_COMPONENT(EnemyVoices)
 public:
  df::Ref<EnemyController> _enemy;

  template <class V> void Handlers(V& v) { v("StopTalking", &EnemyVoices::StopTalking); }

  void Speech(int id, float valueMult);
};
