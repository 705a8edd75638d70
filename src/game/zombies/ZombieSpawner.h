#pragma once
// Asks the stage for zombies on a scene signal (animation or timeline event).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class ZombieSpawner : public df::Component {
  DF_COMPONENT(ZombieSpawner)
 public:
  template <class V> void Handlers(V& v) { v("SpawnZombie", &ZombieSpawner::SpawnZombie); }

  void SpawnZombie(int count);

 private:
  df::Routine SpawnRoutine(int count);
};
