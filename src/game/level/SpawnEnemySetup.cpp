/*
 * Holds only the component macro, since the spawn settings are plain data.
 */
#include "game/level/SpawnEnemySetup.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(SpawnEnemySetup)
