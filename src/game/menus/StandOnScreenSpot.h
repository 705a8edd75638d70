#pragma once
// Keeps a display stand under an interface spot: each frame the stand is moved so that its
// model (at `modelHeight` above the stand's base) sits on the camera ray through the spot's
// centre, `depth` metres out. The cards then frame their models on any screen shape.
#include <vector>

#include "engine/core/Component.h"

namespace df {
class RectTransform;
}

class StandOnScreenSpot : public df::Component {
  DF_COMPONENT(StandOnScreenSpot)
 public:
  df::Ref<df::RectTransform> spot;
  float modelHeight = 1.75f;
  float depth = 4.5f;
  // Stacked cards are narrower and reach low on the screen: the stands come nearer and shrink,
  // so the models fit their cards and the lowest stays above the street.
  float uprightDepth = 3.5f;
  float uprightScale = 0.6f;
  // Parts that stand on the ground: hidden while the screen is taller than wide, where the
  // stands are stacked and their columns would cross the cards below.
  std::vector<df::Ref<df::GameObject>> uprightHidden;

  template <class V> void Fields(V& v) {
    v("spot", spot);
    v("modelHeight", modelHeight);
    v("depth", depth);
    v("uprightDepth", uprightDepth);
    v("uprightScale", uprightScale);
    v("uprightHidden", uprightHidden);
  }

  void LateUpdate() override;
};
