#pragma once
// Marks the enemy grenade in flight at the screen edge, larger the nearer it is to the
// player. Added to the enemy grenade at level start.
#include "engine/core/Component.h"

namespace df {
class Camera;
class RectTransform;
}
class GamePlayManager;

class EnemyGrenadeIndicator : public df::Component {
  DF_COMPONENT(EnemyGrenadeIndicator)
 public:
  df::Ref<df::RectTransform> indicator;
  df::Ref<GamePlayManager> gamePlayManager;
  df::Ref<df::Camera> cameraMain;

  template <class V> void Fields(V&) {}

  // Takes the HUD's enemy-grenade marker and hides it.
  void Setup(GamePlayManager* gpm);

  void Update() override;
  void OnDisable() override;

  // Full size at the player, gone at this many units.
  static constexpr float kFadeRange = 16.0f;
};
