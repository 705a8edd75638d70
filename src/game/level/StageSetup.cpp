/*
 * Plain data with no behaviour; the EventingScript include completes the handles' type.
 */
#include "game/level/StageSetup.h"

#include "engine/core/ComponentType.h"
#include "game/level/EventingScript.h"

DF_COMPONENT_IMPL(StageSetup)
