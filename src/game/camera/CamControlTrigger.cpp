/*
 * Registers the zone component, which carries a camera set-up and no behaviour.
 */
#include "game/camera/CamControlTrigger.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(CamControlTrigger)
