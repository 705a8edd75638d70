/*
 * Registers the component type; its data is declared in the header.
 */
#include "game/level/AmmoSetup.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(AmmoSetup)
