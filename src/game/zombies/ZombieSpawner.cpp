#include "game/zombies/ZombieSpawner.h"

#include "engine/core/ComponentType.h"
#include "game/enemies/CharacterLinks.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(ZombieSpawner)

void ZombieSpawner::SetupZS(GamePlayManager* gpm) { _gamePlayManager = gpm; }

void ZombieSpawner::SpawnZombie(int count) {
  if (!_gamePlayManager) _gamePlayManager = links::Session();
  StartCoroutine(SpawnRoutine(count));
}

df::Routine ZombieSpawner::SpawnRoutine(int count) {
  for (int i = 0; i < count; ++i) {
    links::CheckStageEnd(_gamePlayManager.Get(), SpawnEnemyType::zombie, true);
    co_await df::WaitSeconds(0.5);
  }
}
