#pragma once
// Preferred skin variants for one enemy skin type of a stage's spawned enemies.
#include <vector>

#include "engine/core/Fields.h"

struct PreferedSkinInd {
  std::vector<int> preferedSkinIndexes;
  template <class V> void Fields(V& v) { v("preferedSkinIndexes", preferedSkinIndexes); }
};
