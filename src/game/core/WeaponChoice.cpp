/*
 * Turns the current level into a weapon set and copies one chosen card into GlobalVars.
 * ChooseWeaponSlot relies on WeaponSetIndexFor for the config and range checks, and writes nothing
 * until its own checks have passed.
 */
#include "game/core/WeaponChoice.h"

#include "game/core/GlobalVars.h"

int WeaponSetIndexFor(const GlobalVars& g) {
  if (!g.gameConfig) return -1;
  const auto& order = g.gameConfig->levelOrder;
  const int n = g.currentLevelInd;
  if (n < 1 || n > static_cast<int>(order.size())) return -1;
  // Both level and template numbers count from 1: with levelOrder {3, 5}, level 2 reads 5 and
  // yields index 4.
  const int index = order[static_cast<size_t>(n - 1)] - 1;
  if (index < 0 || index >= static_cast<int>(g.gameConfig->weaponsMenuWeapons.size())) return -1;
  return index;
}

bool ChooseWeaponSlot(GlobalVars& g, int slot) {
  const int set = WeaponSetIndexFor(g);
  if (set < 0 || !g.gameData) return false;
  const auto& weapons = g.gameConfig->weaponsMenuWeapons[static_cast<size_t>(set)].playerWeaponTpyes;
  if (slot < 0 || slot >= static_cast<int>(weapons.size())) return false;
  auto& unlocked = g.gameData->unlockedWeapons;
  // An unlocked list shorter than the slot grows with false entries; existing unlocks are kept.
  if (static_cast<int>(unlocked.size()) <= slot) unlocked.resize(static_cast<size_t>(slot) + 1, false);
  unlocked[static_cast<size_t>(slot)] = true;
  const WpType& w = weapons[static_cast<size_t>(slot)];
  g.selectedWeaponInd = slot;
  g.selectedWeaponName = WeaponName(w.weapon);
  g.selectedWeaponDamage = w.damage;
  g.selectedWeaponCapacity = w.capacity;
  return true;
}
