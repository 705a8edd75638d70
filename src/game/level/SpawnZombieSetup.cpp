/*
 * Holds only the component macro; the zombie pool is plain data.
 */
#include "game/level/SpawnZombieSetup.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(SpawnZombieSetup)
