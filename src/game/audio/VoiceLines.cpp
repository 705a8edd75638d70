/*
 * Gives a character one pooled audio source, stops it on the next update once sound is off, and
 * looks up playable lines by id.
 */
#include "game/audio/VoiceLines.h"

#include "engine/core/Engine.h"
#include "game/audio/SourceFactory.h"
#include "game/core/GlobalVars.h"

void VoiceLines::Awake() {
  globalVars = df::TheWorld().FindObjectOfType<GlobalVars>(true);
  _source = CreatePooledSource(transform());
}

void VoiceLines::Update() {
  if (_source && _source->isPlaying() && !SoundOn()) _source->Stop();
}

void VoiceLines::StopTalking() {
  if (_source) _source->Stop();
}

bool VoiceLines::SoundOn() const { return !globalVars || !globalVars->gameData || globalVars->gameData->soundOn; }

// The first entry with the id decides: if its clip is empty, a later duplicate is not tried.
AudioClips* VoiceLines::Line(int id) {
  for (AudioClips& entry : AudioList) {
    if (entry.id == id) return entry.clip.empty() ? nullptr : &entry;
  }
  return nullptr;
}
