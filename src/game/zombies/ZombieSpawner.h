#pragma once
// Asks the stage for zombies on a scene signal (animation or timeline event).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class GamePlayManager;

class ZombieSpawner : public df::Component {
  DF_COMPONENT(ZombieSpawner)
 public:
  df::Ref<GamePlayManager> _gamePlayManager;

  template <class V> void Handlers(V& v) { v("SpawnZombie", &ZombieSpawner::SpawnZombie); }

  void SetupZS(GamePlayManager* gpm);
  void SpawnZombie(int count);

 private:
  df::Routine SpawnRoutine(int count);
};
