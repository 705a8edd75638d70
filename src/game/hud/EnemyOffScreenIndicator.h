#pragma once
// Marks an armed enemy at the screen edge in first-person and stealth play, and tells the
// enemy whether it stands inside the shooting part of the screen.
#include "engine/core/Component.h"

namespace df {
class Camera;
class RectTransform;
class UiAnimator;
}
class GamePlayManager;
class EnemyController;

class EnemyOffScreenIndicator : public df::Component {
  DF_COMPONENT(EnemyOffScreenIndicator)
 public:
  float distance = 0.0f;
  df::Ref<df::RectTransform> indicator;
  df::Ref<GamePlayManager> gamePlayManager;
  df::Ref<EnemyController> enemyController;
  df::Ref<df::Camera> cameraMain;
  df::Ref<df::UiAnimator> animator;
  bool isInShootingscreen = true;

  template <class V> void Fields(V&) {}

  void Start() override;
  // Shown again after a rest: its marker may have gone to another character meanwhile.
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};
