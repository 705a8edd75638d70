#pragma once
// Everything the level session needs of one stage, gathered from its stage root when the
// level is built. The pre-placed characters are kept as handles to their set-up components,
// so a record filled at level start (the created object and controller) is the same one
// the stage's events later read.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/camera/CamSetup.h"
#include "game/core/GameEnums.h"
#include "game/level/PreferedSkinInd.h"

class StaticEnemySetup;
class StaticZombieSetup;
class HeavyWeapon;
class EventingScript;

struct Stage {
  int musicType = 0;
  df::Ref<df::GameObject> nextStageTrigger;
  CamSetup cameraSetup;
  df::Ref<df::GameObject> playerPosition;
  bool dontUsePlayerPosition = false;
  float enemyTargetSeeRange = 15.0f;
  float zombieTargetSeeRange = 8.0f;
  float overWriteShootRange = 0.0f;
  df::Ref<df::GameObject> preSpawnAmmoPoint;
  float ammoMagazineCount = 0.0f;
  df::Ref<df::GameObject> ammoSpawnPointsHolder;
  std::vector<df::Ref<StaticEnemySetup>> staticEnemies;
  int enemySpawnCount = 0;
  df::Ref<df::GameObject> enemySpawnPointsHolder;
  std::vector<EnemySkinType> enemySkinTypes;
  std::vector<PreferedSkinInd> preferedEnemySkinIndexes;
  std::vector<df::Ref<df::GameObject>> spawnEnemies;
  bool enemiesHasGrenade = false;
  std::vector<df::Ref<HeavyWeapon>> heavyWeapons;
  std::vector<df::Ref<StaticZombieSetup>> staticZombies;
  int zombieSpawnCount = 0;
  bool ignoreMaxZombieInScene = false;
  int overwriteMaxZombieInScene = 0;
  bool dontSpawnWhenDie = false;
  bool spawnOutOffScreen = false;
  ZombieBehaviour zombieBehaviour = ZombieBehaviour::random;
  df::Ref<df::GameObject> zombieSpawnPointsHolder;
  std::vector<df::Ref<df::GameObject>> spawnZombies;
  df::Ref<df::GameObject> stageObjects;
  df::Ref<EventingScript> eventing;
  df::Ref<EventingScript> spawnZombieDiedEvent;
  df::Ref<EventingScript> spawnEnemyDiedEvent;
};
