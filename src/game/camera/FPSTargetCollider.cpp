/*
 * Registers FPSTargetCollider, with the complete controller types its references need.
 */
#include "game/camera/FPSTargetCollider.h"

#include "engine/core/ComponentType.h"
#include "game/enemies/EnemyController.h"
#include "game/zombies/ZombieController.h"

DF_COMPONENT_IMPL(FPSTargetCollider)
