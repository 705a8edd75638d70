/*
 * Each Update scans the group and stops at the first zombie not in the Death state; a full pass
 * ends the watch.
 */
#include "game/level/ZombiesDiedCallbackEvent.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "game/zombies/ZombieController.h"
#include "game/level/EventingScript.h"
#include "game/level/StaticZombieSetup.h"

DF_COMPONENT_IMPL(ZombiesDiedCallbackEvent)

void ZombiesDiedCallbackEvent::Update() {
  for (const auto& setup : zombies) {
    // A zombie whose controller is not set yet counts as alive.
    const ZombieController* e = setup ? setup->staticZombie.zombieController.Get() : nullptr;
    if (!e || e->_zombieState != ZombieState::Death) return;
  }
  gameObject().SetActive(false);
  if (EventingScript* script = eventingScript.Get()) script->ExecuteEvents();
}
