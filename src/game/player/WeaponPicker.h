#pragma once
// A weapon pick-up volume (tag "Weapon"): one weapon, or a bag of several used one after
// another, optionally replacing the player's own weapon for the rest of the level.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/GameRecords.h"

class WeaponPicker : public df::Component {
  DF_COMPONENT(WeaponPicker)
 public:
  bool bag = false;
  bool makePrimaryWeapon = false;
  std::vector<PickedWpType> weaponTypes;
  int index = 0;

  template <class V> void Fields(V& v) {
    v("bag", bag);
    v("makePrimaryWeapon", makePrimaryWeapon);
    v("weaponTypes", weaponTypes);
    v("index", index);
  }

  void Awake() override;
  void ActivateDeactivate(bool tf);

 private:
  df::GameObject* CreateWeaponObject(PickedWpType& type);
};
