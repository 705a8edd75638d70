#pragma once
// A second placement for an interface object, used while the screen is taller than wide: a
// phone held upright gets a layout of its own without a second interface tree. Only the
// anchored layout fields change; scale, rotation and animation offsets still come from the
// RectTransform and the Transform.
#include "engine/core/ComponentType.h"
#include "engine/ui/RectPlacement.h"

namespace df {

class PortraitLayout : public Component, public RectPlacement {
  DF_COMPONENT(PortraitLayout)
 public:
  template <class V> void Fields(V& v) { PlacementFields(v); }

  // `d` as the RectTransform gave it, with this placement in place of its own; `animOffset`
  // is the animation offset already added to d's position.
  void ApplyTo(RectLayoutData& d, Vec2 animOffset) const { PlaceInto(d, animOffset); }
};

}  // namespace df
