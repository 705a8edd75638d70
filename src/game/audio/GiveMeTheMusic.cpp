/*
 * Runs one looping music track and a set of stealth layers, each on its own pooled source. The
 * Play and End calls mostly set sources, indices and flags; Update then does the gradual work,
 * fading whatever has been ended and applying the slow-motion pitch to the main track. Awake must
 * run first, because it creates the sources.
 */
#include "game/audio/GiveMeTheMusic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/audio/SoundTable.h"
#include "game/audio/SourceFactory.h"

DF_COMPONENT_IMPL(GiveMeTheMusic)

void GiveMeTheMusic::Awake() {
  globalVars = df::TheWorld().FindObjectOfType<GlobalVars>();
  // A scene that names no music of its own plays the table's music for its name.
  if (stageMusics.empty() && stealthMusics.empty() && gameObject().scene()) {
    // The fallback applies when both lists are empty; a scene that sets just one of them keeps its
    // own choice.
    const auto& scenes = SoundTable::Shared().scenes;
    auto it = scenes.find(gameObject().scene()->name);
    if (it != scenes.end()) {
      stageMusics = it->second.stageMusics;
      stealthMusics = it->second.stealthMusics;
    }
  }
  df::AudioSource* track = CreatePooledSource(transform());
  track->loop = true;
  audioSource = track;
  stealthSources.clear();
  // One source per layer in list order, so an index into stealthSources also fits stealthMusics.
  for (const stageMusic& layer : stealthMusics) {
    df::AudioSource* s = CreatePooledSource(transform());
    s->loop = true;
    s->clip = layer.music.clip;
    s->volume = layer.music.volume;
    stealthSources.emplace_back(s);
  }
}

bool GiveMeTheMusic::SoundOn() const {
  GlobalVars* g = globalVars.Get();
  // Sound counts as on until game data is there to say otherwise.
  return !g || !g->gameData || g->gameData->soundOn;
}

void GiveMeTheMusic::PlayMusic(int i) {
  df::AudioSource* track = audioSource.Get();
  if (!track || i < 0 || i >= int(stageMusics.size())) return;
  const musicClass& m = stageMusics[size_t(i)].music;
  // A track that is fading out fails the musicEnd test and is started afresh, even with the same
  // clip.
  if (track->isPlaying() && track->clip == m.clip && !musicEnd) return;  // the same track carries on
  if (stealthMusicStarted) EndStealthMusic();
  track->clip = m.clip;
  track->volume = m.volume;
  currentVolume = m.volume;
  if (SoundOn()) {
    track->Stop();
    musicEnd = false;
    track->Play();
  }
}

void GiveMeTheMusic::PlayStealthMusic() {
  if (stealthMusicIndex == 0) {
    // Every layer starts together and silent, so raising one later keeps them in step.
    for (auto& r : stealthSources)
      if (df::AudioSource* s = r.Get()) {
        s->volume = 0.0f;
        s->Play();
      }
    stealthMusicStarted = true;
  }
  // Each call silences all layers, then raises the next. With two layers, the first call raises
  // layer 0, the second raises layer 1, and a third changes nothing because the index is already
  // 2.
  if (stealthMusicIndex < int(stealthSources.size()) && stealthMusicIndex < int(stealthMusics.size()) && SoundOn()) {
    for (auto& r : stealthSources)
      if (df::AudioSource* s = r.Get()) s->volume = 0.0f;
    musicEndStealth = false;
    if (df::AudioSource* s = stealthSources[size_t(stealthMusicIndex)].Get())
      s->volume = stealthMusics[size_t(stealthMusicIndex)].music.volume;
    currentStealthMusicIndex = stealthMusicIndex;
    stealthMusicIndex += 1;
  }
}

// Stops nothing itself: Update sees musicEndStealth and fades the current layer. Resetting the
// index makes the next PlayStealthMusic start from layer 0 again.
void GiveMeTheMusic::EndStealthMusic() {
  stealthMusicStarted = false;
  musicEndStealth = true;
  stealthMusicIndex = 0;
}

void GiveMeTheMusic::EndMusic() {
  musicEnd = true;
  if (stealthMusicStarted) EndStealthMusic();
}

void GiveMeTheMusic::Update() {
  if (!SoundOn()) return;
  GlobalVars* g = globalVars.Get();
  float dt = df::GameTime().deltaTime;
  // currentStealthMusicIndex is the layer last raised, one behind stealthMusicIndex while stealth
  // music runs. The bounds check covers a scene with no layers.
  df::AudioSource* layer = currentStealthMusicIndex < int(stealthSources.size())
                               ? stealthSources[size_t(currentStealthMusicIndex)].Get()
                               : nullptr;
  if (stealthMusicStarted && layer) layer->volume = stealthMusics[size_t(currentStealthMusicIndex)].music.volume;
  if (df::AudioSource* track = audioSource.Get()) {
    track->pitch = (g && g->slowMotionEffect && g->gameConfig) ? g->gameConfig->slowMoPitch : 1.0f;
    // Moves a share of the remaining volume each frame: at dt 0.02 the share is 0.007, so 1.0
    // becomes 0.993. Capping it at 1 keeps a very long frame from pushing the volume below zero.
    if (musicEnd) track->volume += (0.0f - track->volume) * std::min(dt * 0.35f, 1.0f);
  }
  if (musicEndStealth && layer) {
    layer->volume += (0.0f - layer->volume) * std::min(dt * 0.35f, 1.0f);
    // The fade only approaches zero, so a threshold ends it; the silent layers are stopped along
    // with the audible one.
    if (layer->volume <= 0.1f)
      for (auto& r : stealthSources)
        if (df::AudioSource* s = r.Get()) s->Stop();
  }
}
