#pragma once
// A fader group: its alpha multiplies everything under it, and a group that is not
// interactable or does not block ray casts makes its whole subtree so.
#include "engine/core/ComponentType.h"

namespace df {

class CanvasGroup : public Component {
  DF_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  template <class V> void Fields(V& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }
};

}  // namespace df
