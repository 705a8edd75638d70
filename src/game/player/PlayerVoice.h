#pragma once
// The player's voice lines by id; lines never overlap.
#include "game/audio/VoiceLines.h"

class PlayerController;

class PlayerVoice : public VoiceLines {
  DF_COMPONENT(PlayerVoice)
 public:
  df::Ref<PlayerController> _player;

  template <class V> void Handlers(V& v) {
    v("Speech", &PlayerVoice::Speech);
    v("StopTalking", &PlayerVoice::StopTalking);
  }

  void Speech(int id);
};
