#pragma once
// A stage's pool of zombies brought in during play; this object's children are the spawn
// points.
#include "engine/core/Component.h"
#include "game/core/GameEnums.h"

class SpawnZombieSetup : public df::Component {
  DF_COMPONENT(SpawnZombieSetup)
 public:
  int zombieSpawnCount = 0;
  ZombieBehaviour zombieBehaviour = ZombieBehaviour::random;
  bool dontSpawnWhenDie = false;
  bool ignoreMaxZombieInScene = false;
  int overwriteMaxZombieInScene = 0;
  bool spawnOutOffScreen = false;

  template <class V> void Fields(V& v) {
    v("zombieSpawnCount", zombieSpawnCount);
    v("zombieBehaviour", zombieBehaviour);
    v("dontSpawnWhenDie", dontSpawnWhenDie);
    v("ignoreMaxZombieInScene", ignoreMaxZombieInScene);
    v("overwriteMaxZombieInScene", overwriteMaxZombieInScene);
    v("spawnOutOffScreen", spawnOutOffScreen);
  }
};
