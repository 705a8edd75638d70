/*
 * Awake records the component's own object as the zombie's position.
 */
#include "game/level/StaticZombieSetup.h"

#include "engine/core/ComponentType.h"
#include "game/level/EventingScript.h"

DF_COMPONENT_IMPL(StaticZombieSetup)

void StaticZombieSetup::Awake() { staticZombie.position = &gameObject(); }
