#pragma once
// The anchored layout fields of an interface object, as content names them. RectTransform
// holds the object's own; PortraitLayout holds a second set for an upright screen.
#include "engine/core/MathUtil.h"
#include "engine/ui/RectLayout.h"

namespace df {

struct RectPlacement {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};

  template <class V> void PlacementFields(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
  }

  // Puts this placement into `d`, moved by `animOffset` (an interface animation's offset).
  void PlaceInto(RectLayoutData& d, Vec2 animOffset) const {
    d.anchorMin = anchorMin;
    d.anchorMax = anchorMax;
    d.pivot = pivot;
    d.anchoredPosition = anchoredPosition + animOffset;
    d.sizeDelta = sizeDelta;
  }
};

}  // namespace df
