#pragma once
#include <string>

#include "game/audio/musicClass.h"

// A named track of a music player: a stage's music, the menu's, or one stealth layer.
struct stageMusic {
  std::string name;
  musicClass music;

  template <class V> void Fields(V& v) {
    v("name", name);
    v("music", music);
  }
};
