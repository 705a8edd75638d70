#pragma once
// The scene's sound-effect manager: a small pool of sources and the table of effects by id.
// A request restarts the source already playing its id instead of stacking a second copy.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioClips.h"
#include "game/audio/AudioTag.h"
#include "game/audio/SoundId.h"
#include "game/core/GlobalVars.h"

class MakeNoise : public df::Component {
  DF_COMPONENT(MakeNoise)
 public:
  std::vector<df::Ref<df::AudioSource>> _sources;
  std::vector<df::Ref<AudioTag>> _audiotagss;
  int _sourceCount = 10;
  std::vector<AudioClips> AudioList;
  float sfxVolume = 1.0f;
  df::Ref<GlobalVars> globalVars;

  template <class V> void Fields(V& v) {
    v("_sourceCount", _sourceCount);
    v("AudioList", AudioList);
    v("sfxVolume", sfxVolume);
  }

  // `variants` picks among an effect's clips; null: the game's generator. Decoration passes
  // its own so that playing it never shifts the game's draws.
  void PlaySFX(int id, float valueMult, df::Random* variants = nullptr);
  void PlaySFX(SoundId id, float valueMult) { PlaySFX(static_cast<int>(id), valueMult); }
  void StopAllSounds();

  void Awake() override;
  void Update() override;

 private:
  bool SoundOn() const;
  // The source for one entry of a request; `taken` marks sources earlier entries of the
  // same request already use.
  int PickSource(int id, const std::vector<bool>& taken);
  std::vector<bool> _taken;
};
