#pragma once
// Lets a scripted stage event play one effect.
#include "game/audio/MakeNoise.h"

class PlaySound : public df::Component {
  DF_COMPONENT(PlaySound)
 public:
  int soundInd = 0;  // 0: no sound
  df::Ref<MakeNoise> makeNoise;

  template <class V> void Fields(V& v) {
    v("soundInd", soundInd);
    v("makeNoise", makeNoise);
  }
  template <class V> void Handlers(V& v) {
    v("PlaySoundFX", &PlaySound::PlaySoundFX);
    v("PlayMySound", &PlaySound::PlayMySound);
  }

  void SetupP(MakeNoise* mn) { makeNoise = mn; }
  void PlaySoundFX(int id);
  void PlayMySound();
};
