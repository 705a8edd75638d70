#pragma once
// One cell of the check-in calendar; the menu fills and styles it.
#include "engine/core/Component.h"

namespace df {
class Text;
class CanvasGroup;
}

class CheckinDayUI : public df::Component {
  DF_COMPONENT(CheckinDayUI)
 public:
  df::Ref<df::Text> coinCountText;
  df::Ref<df::Text> grenadeCountText;  // a cell may have none
  df::Ref<df::Text> claimText;
  df::Ref<df::GameObject> check;
  df::Ref<df::CanvasGroup> claimBtnCanvas;
  df::Ref<df::CanvasGroup> multiplyBtnCanvas;
  df::Ref<df::GameObject> multiplyBtnX2;

  template <class V> void Fields(V& v) {
    v("coinCountText", coinCountText);
    v("grenadeCountText", grenadeCountText);
    v("claimText", claimText);
    v("check", check);
    v("claimBtnCanvas", claimBtnCanvas);
    v("multiplyBtnCanvas", multiplyBtnCanvas);
    v("multiplyBtnX2", multiplyBtnX2);
  }

  // alpha, interactable, blocking touches
  void SetClaim(float alpha, bool live);
  void SetMultiply(float alpha, bool live);
  bool ClaimLive() const;
  bool MultiplyLive() const;
};
