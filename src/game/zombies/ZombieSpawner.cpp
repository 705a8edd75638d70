/*
 * Calls CheckStageEnd for a zombie count times, half a second apart, in a coroutine; a count of
 * zero or less asks for nothing.
 */
#include "game/zombies/ZombieSpawner.h"

#include "engine/core/ComponentType.h"
#include "game/level/LevelSession.h"

DF_COMPONENT_IMPL(ZombieSpawner)

void ZombieSpawner::SpawnZombie(int count) {
  StartCoroutine(SpawnRoutine(count));
}

df::Routine ZombieSpawner::SpawnRoutine(int count) {
  for (int i = 0; i < count; ++i) {
    // The session is looked up on each turn, as it may change during the waits.
    if (LevelSession* session = LevelSession::Current()) session->CheckStageEnd(SpawnEnemyType::zombie, true);
    co_await df::WaitSeconds(0.5);
  }
}
