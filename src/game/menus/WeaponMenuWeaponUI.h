#pragma once
// One card of the weapons menu: its labels and the holder whose children are one display
// model per weapon kind, each named as the kind ("Uzi1").
#include "engine/core/Component.h"

namespace df {
class Text;
}

class WeaponMenuWeaponUI : public df::Component {
  DF_COMPONENT(WeaponMenuWeaponUI)
 public:
  df::Ref<df::Text> damageText;
  df::Ref<df::Text> capacityText;
  df::Ref<df::Text> priceText;
  df::Ref<df::GameObject> weaponsHolder;

  template <class V> void Fields(V& v) {
    v("damageText", damageText);
    v("capacityText", capacityText);
    v("priceText", priceText);
    v("weaponsHolder", weaponsHolder);
  }
};
