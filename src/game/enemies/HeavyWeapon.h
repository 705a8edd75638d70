/*
 * Keeps the values registered through Fields and passes damage and ammunition to the linked Weapon
 * in Awake.
 */
#pragma once
// A stationary heavy weapon placed in a stage for enemies to man.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Weapon;

class HeavyWeapon : public df::Component {
  DF_COMPONENT(HeavyWeapon)
 public:
  bool equipped = false;
  df::Ref<df::GameObject> holdPosition;
  df::Ref<df::GameObject> aimTransform;
  df::Ref<Weapon> weapon;
  int damage = 0;
  int capacity = 0;
  // Includes the magazine already loaded and may be fractional; keep it at 1 or more, or the
  // reserve Awake works out goes negative.
  float magazineCount = 0.0f;
  int fireRatePaternValue = 50;

  template <class V> void Fields(V& v) {
    v("equipped", equipped);
    v("holdPosition", holdPosition);
    v("aimTransform", aimTransform);
    v("weapon", weapon);
    v("damage", damage);
    v("capacity", capacity);
    v("magazineCount", magazineCount);
    v("fireRatePaternValue", fireRatePaternValue);
  }

  void Awake() override;
};
