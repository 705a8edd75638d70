/*
 * Picks the next clip variant of an effect: with three clips and lastPlayed 1, a draw of 1 is
 * repeated and a draw of 2 is kept.
 */
#include "game/audio/AudioClips.h"

#include "engine/core/Engine.h"

int AudioClips::PickVariant(df::Random* random) {
  int count = int(clip.size());
  if (count < 2) return 0;
  df::Random& draws = random ? *random : df::Engine::Current().soundRandom;
  int i;
  do {
    i = draws.Range(0, count);
  } while (i == lastPlayed);
  lastPlayed = i;
  return i;
}
