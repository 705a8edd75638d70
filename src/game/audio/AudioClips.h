#pragma once
// One entry of a sound table: an id and its clip variants. The effect manager and the two
// voices share this record.
#include <string>
#include <vector>

#include "engine/audio/AudioClipField.h"

namespace df {
class Random;
}

struct AudioClips {
  std::string name;  // for people reading the table
  int id = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  int lastPlayed = 0;  // variant played last
  std::vector<df::AudioClipPtr> clip;

  template <class V> void Fields(V& v) {
    v("name", name);
    v("id", id);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("lastPlayed", lastPlayed);
    v("clip", clip);
  }

  // Variant rule: 0 with fewer than two clips (lastPlayed untouched); otherwise draws until
  // the index differs from the last one and remembers it, so nothing plays twice in a row.
  // Draws from `random`, or from the engine's sound generator when it is null.
  int PickVariant(df::Random* random = nullptr);
};
