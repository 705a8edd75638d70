/*
 * Registers the component; the volume holds data and has no behaviour.
 */
#include "game/player/Ledge.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(Ledge)
