/*
 * Supplies the implementation half of the component macro used in LevelManager's header.
 */
#include "game/level/LevelManager.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(LevelManager)
