/*
 * On waking, hands the linked weapon its settings: capacity 30 with magazineCount 2.5 gives 30
 * rounds loaded and 45 in reserve.
 */
#include "game/enemies/HeavyWeapon.h"

#include "engine/core/ComponentType.h"
#include "game/player/Weapon.h"

DF_COMPONENT_IMPL(HeavyWeapon)

void HeavyWeapon::Awake() {
  if (!weapon) return;
  Weapon& w = *weapon;
  w._damage = damage;
  w._capacity = capacity;
  w._loadedBulletCount = capacity;
  w._totalBulletCount = static_cast<int>(magazineCount * static_cast<float>(capacity)) - capacity;
}
