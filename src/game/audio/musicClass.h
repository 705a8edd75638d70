#pragma once
#include "engine/audio/AudioClipField.h"

// A music clip and the volume it plays at.
struct musicClass {
  df::AudioClipPtr clip;
  float volume = 1.0f;

  template <class V> void Fields(V& v) {
    v("clip", clip);
    v("volume", volume);
  }
};
