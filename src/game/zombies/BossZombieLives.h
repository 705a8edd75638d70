#pragma once
// One extra life of a boss zombie: what losing it asks the stage to spawn, and the events run.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/core/GameEnums.h"

class EventingScript;

struct BossZombieLives {
  SpawnEnemyType spawnEnemyType = SpawnEnemyType::none;
  bool forceSpawnOne = false;
  std::vector<df::Ref<EventingScript>> eventingScripts;
  // Templates and level files name the events by path; the reference kind needs the complete
  // EventingScript type, so whoever reads these records includes its header.
  template <class V> void Fields(V& v) {
    v("spawnEnemyType", spawnEnemyType);
    v("forceSpawnOne", forceSpawnOne);
    v("eventingScripts", eventingScripts);
  }
};
