/*
 * Plays an effect at full volume with this component's own variant generator, looking up MakeNoise
 * when none was assigned.
 */
#include "game/audio/PlaySound.h"

#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(PlaySound)

void PlaySound::PlaySoundFX(int id) {
  if (!makeNoise) makeNoise = df::TheWorld().FindObjectOfType<MakeNoise>();
  if (MakeNoise* mn = makeNoise.Get()) mn->PlaySFX(id, 1.0f, &_variants);
}

void PlaySound::PlayMySound() {
  if (soundInd == 0) return;
  PlaySoundFX(soundInd);
}
