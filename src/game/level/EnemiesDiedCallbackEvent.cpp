/*
 * Checks a list of enemies each frame and runs the linked event when none is left alive.
 */
#include "game/level/EnemiesDiedCallbackEvent.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyController.h"
#include "game/level/EventingScript.h"
#include "game/level/StaticEnemySetup.h"

DF_COMPONENT_IMPL(EnemiesDiedCallbackEvent)

void EnemiesDiedCallbackEvent::Update() {
  for (const auto& setup : enemies) {
    const EnemyController* e = setup ? setup->staticEnemy.enemyController.Get() : nullptr;
    // An empty slot or missing controller counts as not dead, so the event keeps waiting.
    if (!e || e->_enemyState != EnemyState::Dead) return;
  }
  gameObject().SetActive(false);
  if (EventingScript* script = eventingScript.Get()) script->ExecuteEvents();
}
