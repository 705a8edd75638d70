#pragma once
// What the ammunition and checkpoint markers share: while the thing they sit on is off
// screen, the HUD marker stands on the player and turns toward it, its icon upright. The two
// differ only in which HUD marker they take.
#include "engine/core/Component.h"

namespace df {
class Camera;
class RectTransform;
}
class GamePlayManager;

class OffScreenPointer : public df::Component {
 public:
  float distance = 0.0f;
  df::Ref<df::RectTransform> indicator;
  df::Ref<df::RectTransform> indicatorIcon;
  df::Ref<GamePlayManager> gamePlayManager;
  df::Ref<df::Camera> cameraMain;

  template <class V> void Fields(V& v) { v("distance", distance); }

  void Update() override;
  void OnDisable() override;

 protected:
  // Takes the given HUD marker and its icon (null: keeps the ones it has), and hides the marker.
  void TakeMarker(GamePlayManager* gpm, const df::Ref<df::RectTransform>* marker,
                  const df::Ref<df::RectTransform>* icon);
};
