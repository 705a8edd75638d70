#pragma once
// A stage's pool of armed enemies brought in during play; this object's children are the
// spawn points.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/GameEnums.h"
#include "game/level/PreferedSkinInd.h"

class SpawnEnemySetup : public df::Component {
  DF_COMPONENT(SpawnEnemySetup)
 public:
  std::vector<EnemySkinType> spawnEnemySkinTypes;
  std::vector<PreferedSkinInd> preferedSkinIndexes;
  int enemySpawnCount = 0;
  bool enemiesHasGrenade = false;

  template <class V> void Fields(V& v) {
    v("spawnEnemySkinTypes", spawnEnemySkinTypes);
    v("preferedSkinIndexes", preferedSkinIndexes);
    v("enemySpawnCount", enemySpawnCount);
    v("enemiesHasGrenade", enemiesHasGrenade);
  }
};
