#pragma once
// The settings' left/right hand switch. In the level it also moves the grenade, reload and
// pause buttons to the side the player chose.
#include <vector>

#include "engine/core/Component.h"

namespace df {
class RectTransform;
}
class GlobalVars;
class MakeNoise;

class LeftRightHandBtn : public df::Component {
  DF_COMPONENT(LeftRightHandBtn)
 public:
  df::Ref<df::RectTransform> grenadeRect;
  df::Ref<df::RectTransform> reloadRect;
  df::Ref<df::RectTransform> pauseRect;
  std::vector<df::Ref<df::GameObject>> leftRightOnOff;  // 0 = left-hand look, 1 = right-hand look
  float grenadeRectX = 0.0f;
  float reloadRectX = 0.0f;
  float pauseRectX = 0.0f;
  df::Ref<GlobalVars> globalVars;
  df::Ref<MakeNoise> makeNoise;

  template <class V> void Fields(V& v) {
    v("grenadeRect", grenadeRect);
    v("reloadRect", reloadRect);
    v("pauseRect", pauseRect);
    v("leftRightOnOff", leftRightOnOff);
  }
  template <class V> void Handlers(V& v) { v("LeftRightHand", &LeftRightHandBtn::LeftRightHand); }

  void Awake() override;
  void OnEnable() override;
  void LeftRightHand();
  void Refresh();
};
