#pragma once
// A second placement for an interface object, used while the screen is taller than wide: a
// phone held upright gets a layout of its own without a second interface tree. Only the
// anchored layout fields change; scale, rotation and animation offsets still come from the
// RectTransform and the Transform.
#include "engine/core/ComponentType.h"
#include "engine/ui/RectLayout.h"

namespace df {

class PortraitLayout : public Component {
  DF_COMPONENT(PortraitLayout)
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};

  template <class V> void Fields(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
  }

  // `d` as the RectTransform gave it, with this placement in place of its own; `animOffset`
  // is the animation offset already added to d's position.
  void ApplyTo(RectLayoutData& d, Vec2 animOffset) const {
    d.anchorMin = anchorMin;
    d.anchorMax = anchorMax;
    d.pivot = pivot;
    d.anchoredPosition = anchoredPosition + animOffset;
    d.sizeDelta = sizeDelta;
  }
};

}  // namespace df
