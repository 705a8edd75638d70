#pragma once
// Lets a scripted stage event play one effect.
#include "engine/core/Random.h"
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

 private:
  // Scripted sounds are decoration: their variant picks never touch the game's generator.
  df::Random _variants{0x50A7u};
};
