#pragma once
// A pre-placed zombie of a stage: how it is set up when its stage begins. The level designer
// fills it; the object and controller are made at level start.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/core/GameEnums.h"
#include "game/zombies/BossZombieLives.h"

class ZombieController;
class EventingScript;

struct StaticZombie {
  df::Ref<df::GameObject> zombieGO;
  df::Ref<ZombieController> zombieController;
  df::Ref<df::GameObject> position;
  bool boss = false;
  bool fatBoss = false;
  std::vector<BossZombieLives> lives;
  ZombieBehaviour zombieBehaviour = ZombieBehaviour::random;
  bool dontStartMusic = false;
  bool deactiveOnStart = false;
  float targetSeeRange = 0.0f;
  SpawnEnemyType spawnEnemyType = SpawnEnemyType::zombie;
  std::vector<df::Ref<EventingScript>> eventingScripts;

  // zombieGO, zombieController and position are filled by code.
  template <class V> void Fields(V& v) {
    v("boss", boss);
    v("fatBoss", fatBoss);
    v("lives", lives);
    v("zombieBehaviour", zombieBehaviour);
    v("dontStartMusic", dontStartMusic);
    v("deactiveOnStart", deactiveOnStart);
    v("targetSeeRange", targetSeeRange);
    v("spawnEnemyType", spawnEnemyType);
    v("eventingScripts", eventingScripts);
  }
};
