/*
 * Registers the stage's set-up component, which holds data and no behaviour.
 */
#include "game/camera/CameraSetup.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(CameraSetup)
