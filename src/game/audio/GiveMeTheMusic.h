#pragma once
// The scene's music: one looping track (a stage's, or the menu's) and a set of stealth
// layers that run in step, only one of them audible, each call raising the next.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/audio/stageMusic.h"
#include "game/core/GlobalVars.h"

class GiveMeTheMusic : public df::Component {
  DF_COMPONENT(GiveMeTheMusic)
 public:
  std::vector<stageMusic> stageMusics;
  std::vector<stageMusic> stealthMusics;
  std::vector<df::Ref<df::AudioSource>> stealthSources;
  int stealthMusicIndex = 0;
  int currentStealthMusicIndex = 0;
  bool stealthMusicStarted = false;
  df::Ref<df::AudioSource> audioSource;
  bool musicEnd = false;
  bool musicEndStealth = false;
  df::Ref<GlobalVars> globalVars;
  float currentVolume = 0.0f;

  template <class V> void Fields(V& v) {
    v("stageMusics", stageMusics);
    v("stealthMusics", stealthMusics);
  }
  template <class V> void Handlers(V& v) {
    v("PlayMusic", &GiveMeTheMusic::PlayMusic);
    v("PlayStealthMusic", &GiveMeTheMusic::PlayStealthMusic);
    v("EndStealthMusic", &GiveMeTheMusic::EndStealthMusic);
    v("EndMusic", &GiveMeTheMusic::EndMusic);
  }

  void PlayMusic(int stageMusicInd);
  void PlayStealthMusic();
  void EndStealthMusic();
  void EndMusic();

  void Awake() override;
  void Update() override;

 private:
  bool SoundOn() const;
};
