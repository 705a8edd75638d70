/*
 * Awake records the component's own object as the enemy's position.
 */
#include "game/level/StaticEnemySetup.h"

#include "engine/core/ComponentType.h"
#include "game/level/EventingScript.h"

DF_COMPONENT_IMPL(StaticEnemySetup)

void StaticEnemySetup::Awake() { staticEnemy.position = &gameObject(); }
