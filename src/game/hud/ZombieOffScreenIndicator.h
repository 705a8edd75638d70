#pragma once
// Marks a zombie chasing the player from off screen at the screen edge, larger and more
// opaque the nearer it is. Markers are pooled under the HUD: "CE" free, "CU" in use.
#include "engine/core/Component.h"

namespace df {
class Camera;
class CanvasGroup;
class RectTransform;
}
class GamePlayManager;
class ZombieController;

class ZombieOffScreenIndicator : public df::Component {
  DF_COMPONENT(ZombieOffScreenIndicator)
 public:
  float distance = 10.0f;
  df::Ref<df::RectTransform> indicator;
  df::Ref<df::CanvasGroup> indicatorCanvasGrp;
  df::Ref<GamePlayManager> gamePlayManager;
  df::Ref<ZombieController> zombieController;
  df::Ref<df::Camera> cameraMain;

  template <class V> void Fields(V& v) { v("distance", distance); }

  void Start() override;
  // Shown again after a rest: its marker may have gone to another character meanwhile.
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};
