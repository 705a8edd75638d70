/*
 * Implements the card component, which holds references that WeaponMenuManager fills.
 */
#include "game/menus/WeaponMenuWeaponUI.h"

#include "engine/core/ComponentType.h"
#include "engine/ui/Text.h"

DF_COMPONENT_IMPL(WeaponMenuWeaponUI)
