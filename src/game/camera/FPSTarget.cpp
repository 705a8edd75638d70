/*
 * Registers FPSTarget, a data-only component, with the engine's component types.
 */
#include "game/camera/FPSTarget.h"

#include "engine/core/ComponentType.h"
#include "game/camera/FPSFollowPaths.h"

DF_COMPONENT_IMPL(FPSTarget)
