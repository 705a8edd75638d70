#pragma once
// The persistent part of the weapons menu: the coin counter, the way back to the main menu,
// and the start of the level once a weapon is chosen.
#include "engine/core/Component.h"

class GlobalVars;
class CoinUI;

class WeaponMenuUI : public df::Component {
  DF_COMPONENT(WeaponMenuUI)
 public:
  df::Ref<GlobalVars> globalVars;
  df::Ref<CoinUI> coinUI;

  template <class V> void Fields(V& v) { v("coinUI", coinUI); }
  template <class V> void Handlers(V& v) {
    v("LetsGo", &WeaponMenuUI::LetsGo);
    v("MenuBtnClicked", &WeaponMenuUI::MenuBtnClicked);
  }

  void LetsGo();
  void MenuBtnClicked();
};
