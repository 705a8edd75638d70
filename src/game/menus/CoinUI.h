#pragma once
// The coin balance as the menus show it, and the one place where menu code adds coins to the
// save record or spends them. The weapons menu reuses it as it stands.
#include "engine/core/Component.h"

namespace df {
class Text;
class UiAnimator;
}
class GlobalVars;
class FeedbackMenu;

class CoinUI : public df::Component {
  DF_COMPONENT(CoinUI)
 public:
  df::Ref<df::Text> coinCountText;
  df::Ref<df::UiAnimator> coinAnimator;  // triggers "Plus" and "Min"
  df::Ref<GlobalVars> globalVars;
  df::Ref<FeedbackMenu> feedbackMenu;

  template <class V> void Fields(V& v) {
    v("coinCountText", coinCountText);
    v("coinAnimator", coinAnimator);
    v("globalVars", globalVars);
    v("feedbackMenu", feedbackMenu);
  }

  void OnEnable() override;
  void FillUI();
  void CoinPlus(int count);
  // Pays `price` when the balance covers it; false (and nothing changed) when it does not.
  bool CheckWeHaveEnoughCoin(int price);

 private:
  GlobalVars* Vars();
};
