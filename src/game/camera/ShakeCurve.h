#pragma once
// A key-framed float function of time for the camera shaker, linear between keys and held
// flat beyond the first and last key.
#include <vector>

#include "engine/core/Fields.h"

struct ShakeKey {
  float time = 0.0f;
  float value = 0.0f;
  template <class V> void Fields(V& v) {
    v("time", time);
    v("value", value);
  }
};

struct ShakeCurve {
  std::vector<ShakeKey> keys;  // in time order
  template <class V> void Fields(V& v) { v("keys", keys); }

  float Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].time) {
        const ShakeKey& a = keys[i - 1];
        const ShakeKey& b = keys[i];
        const float span = b.time - a.time;
        return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
      }
    }
    return keys.back().value;
  }
};
