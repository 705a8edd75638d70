/*
 * Points playerPosition at the component's own game object on waking.
 */
#include "game/player/PlayerSetup.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(PlayerSetup)

void PlayerSetup::Awake() { playerPosition = &gameObject(); }
