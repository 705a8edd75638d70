#pragma once
class GlobalVars;

// The weapon set offered for the level about to be played: the entry of weaponsMenuWeapons
// for the level's template number. -1 when the configuration has none.
int WeaponSetIndexFor(const GlobalVars& g);
// Takes the card at `slot` of that set for the coming level: marks it unlocked and hands the
// weapon's name, damage and capacity to the level through GlobalVars. False when there is no
// such card.
bool ChooseWeaponSlot(GlobalVars& g, int slot);
