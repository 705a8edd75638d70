#pragma once
// A HUD pointer that stands just right of the ammunition pick-up on screen.
#include "engine/core/Component.h"

namespace df {
class RectTransform;
}

class PickPointerIndicator : public df::Component {
  DF_COMPONENT(PickPointerIndicator)
 public:
  df::Ref<df::RectTransform> indicatorIcon;

  template <class V> void Fields(V&) {}

  void Awake() override;
  void Update() override;
};
