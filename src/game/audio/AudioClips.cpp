#include "game/audio/AudioClips.h"

#include "engine/core/Engine.h"

int AudioClips::PickVariant() {
  int count = int(clip.size());
  if (count < 2) return 0;
  int i;
  do {
    i = df::Engine::Current().random.Range(0, count);
  } while (i == lastPlayed);
  lastPlayed = i;
  return i;
}
