#pragma once
// The "Weapons" scene: fills one card per weapon offered for the chosen level, takes the
// player's pick (paying a locked card through the coin counter) and starts the level with it.
// A level offering a single weapon goes straight on to the level.
#include <vector>

#include "engine/core/Component.h"

class GlobalVars;
class WeaponMenuWeaponUI;
class CoinUI;

class WeaponMenuManager : public df::Component {
  DF_COMPONENT(WeaponMenuManager)
 public:
  df::Ref<GlobalVars> globalVars;
  int index = -1;  // the weapon set of the chosen level
  std::vector<df::Ref<WeaponMenuWeaponUI>> weaponMenuWeaponUIs;

  template <class V> void Fields(V& v) { v("weaponMenuWeaponUIs", weaponMenuWeaponUIs); }
  template <class V> void Handlers(V& v) {
    v("WeaponSelectBtn", &WeaponMenuManager::WeaponSelectBtn);
  }

  void Start() override;
  void WeaponSelectBtn(int ind);
  void SelectWeapon(int ind);
  void SetSelectedWeapon(int ind);

  // The coin price of the card at `position`; 0 (free) past the configured list.
  static int PriceAt(const GlobalVars& g, int position);

 private:
  void FillCard(WeaponMenuWeaponUI& card, int position);
  bool Unlocked(int position) const;
  int SetSize() const;
  CoinUI* Coins() const;
};
