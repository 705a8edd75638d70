#pragma once
// The alert mark over an enemy's head: blinks in the colour of what the enemy noticed and
// follows the head on screen until its animation lets go.
#include <vector>

#include "engine/core/Component.h"

namespace df {
class RectTransform;
class UiAnimator;
}

class UnlemIndicator : public df::Component {
  DF_COMPONENT(UnlemIndicator)
 public:
  df::Ref<df::RectTransform> Indicator;
  df::Ref<df::UiAnimator> animator;
  std::vector<df::Ref<df::GameObject>> Indicators;
  df::Ref<df::GameObject> followObject;

  template <class V> void Fields(V& v) {
    v("Indicator", Indicator);
    v("animator", animator);
    v("Indicators", Indicators);
  }
  template <class V> void Handlers(V& v) { v("ResetFollowObject", &UnlemIndicator::ResetFollowObject); }

  // Colour 1: the enemy spotted the player; 0: it saw a dead ally.
  void Show(int colorIndex, df::Transform* fObject);
  void ResetFollowObject();

  void Update() override;
};
