#pragma once
// Points from the player toward the next checkpoint while it is off screen: the HUD marker
// stands on the player and turns toward it, its icon stays upright.
#include "engine/core/Component.h"

namespace df {
class Camera;
class RectTransform;
}
class GamePlayManager;

class CheckPointOffScreenIndicator : public df::Component {
  DF_COMPONENT(CheckPointOffScreenIndicator)
 public:
  float distance = 0.0f;
  df::Ref<df::RectTransform> indicator;
  df::Ref<df::RectTransform> indicatorIcon;
  df::Ref<GamePlayManager> gamePlayManager;
  df::Ref<df::Camera> cameraMain;

  template <class V> void Fields(V& v) { v("distance", distance); }

  // Takes the HUD's marker (checkPointIndicator) and hides it.
  void Setup(GamePlayManager* gpm);

  void Update() override;
  void OnDisable() override;
};
