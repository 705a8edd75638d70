#include "game/audio/MakeNoise.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/audio/SoundTable.h"
#include "game/audio/SourceFactory.h"

DF_COMPONENT_IMPL(MakeNoise)

void MakeNoise::Awake() {
  globalVars = df::TheWorld().FindObjectOfType<GlobalVars>();
  // A scene that sets no list of its own gets the game's shared effect table.
  if (AudioList.empty()) AudioList = SoundTable::Shared().effects;
  _sourceCount = std::max(_sourceCount, 1);  // the pool is never empty
  _sources.clear();
  _audiotagss.clear();
  for (int i = 0; i < _sourceCount; ++i) {
    df::AudioSource* s = CreatePooledSource(transform());
    _sources.emplace_back(s);
    _audiotagss.emplace_back(s->GetComponent<AudioTag>());
  }
  _taken.assign(size_t(_sourceCount), false);
}

bool MakeNoise::SoundOn() const {
  GlobalVars* g = globalVars.Get();
  return !g || !g->gameData || g->gameData->soundOn;
}

int MakeNoise::PickSource(int id, const std::vector<bool>& taken) {
  for (int i = 0; i < int(_sources.size()); ++i) {
    if (taken[size_t(i)]) continue;
    df::AudioSource* s = _sources[size_t(i)].Get();
    AudioTag* tag = _audiotagss[size_t(i)].Get();
    if (!s || !tag) continue;
    if (s->isPlaying()) {
      if (tag->_id == id) {  // the same sound again: restart it rather than stack it
        s->Stop();
        return i;
      }
      continue;
    }
    tag->_id = id;
    return i;
  }
  return 0;  // all busy: take over source 0 as it is
}

void MakeNoise::PlaySFX(int id, float valueMult, df::Random* variants) {
  if (!SoundOn() || _sources.empty()) return;
  GlobalVars* g = globalVars.Get();
  bool slowMo = g && g->slowMotionEffect;
  std::fill(_taken.begin(), _taken.end(), false);
  for (AudioClips& e : AudioList) {
    if (e.id != id) continue;
    int i = PickSource(id, _taken);
    df::AudioSource* s = _sources[size_t(i)].Get();
    if (!s) continue;
    // Entries sharing an id must all be heard, so a later entry never restarts the source an
    // earlier one of this same request just started.
    _taken[size_t(i)] = true;
    s->volume = sfxVolume * e.volume * valueMult;
    s->loop = e.loop;
    float pitch = e.pitch < 0.1f ? 1.0f : e.pitch;
    if (slowMo && g->gameConfig) pitch *= g->gameConfig->slowMoPitch;
    s->pitch = pitch;
    int variant = e.PickVariant(variants);
    s->clip = variant < int(e.clip.size()) ? e.clip[size_t(variant)] : nullptr;
    s->Play();
  }
}

void MakeNoise::Update() {
  if (!SoundOn()) return;
  for (size_t i = 0; i < _sources.size(); ++i) {
    df::AudioSource* s = _sources[i].Get();
    AudioTag* tag = _audiotagss[i].Get();
    if (s && tag && !s->isPlaying()) tag->_id = -1;
  }
}

void MakeNoise::StopAllSounds() {
  for (auto& r : _sources)
    if (df::AudioSource* s = r.Get()) s->Stop();
}
