#pragma once
// A pre-placed armed enemy of a stage: how it is set up when its stage begins. The level
// designer fills it; the object and controller are made at level start.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/core/GameEnums.h"

class EnemyController;
class EventingScript;

struct StaticEnemy {
  EnemySkinType enemyType = EnemySkinType::Looter;
  std::vector<int> preferedSkinIndexes;
  df::Ref<df::GameObject> enemyGO;
  df::Ref<EnemyController> enemyController;
  df::Ref<df::GameObject> position;
  bool maximizeTargetSeeRange = false;
  bool deactiveOnStart = false;
  bool passive = false;
  bool noGrenade = false;
  float targetSeeRange = 0.0f;
  df::Ref<df::GameObject> preDefinedCoverPoint;
  bool angleSee = false;
  bool dontActivateStealthMusicWhenSeeDeadEnemy = false;
  std::vector<df::Ref<df::GameObject>> wayPoints;
  bool randomWayPoints = false;
  SpawnEnemyType spawnEnemyType = SpawnEnemyType::enemy;
  std::vector<df::Ref<EventingScript>> eventingScripts;

  // enemyGO, enemyController and position are filled by code.
  template <class V> void Fields(V& v) {
    v("enemyType", enemyType);
    v("preferedSkinIndexes", preferedSkinIndexes);
    v("maximizeTargetSeeRange", maximizeTargetSeeRange);
    v("deactiveOnStart", deactiveOnStart);
    v("passive", passive);
    v("noGrenade", noGrenade);
    v("targetSeeRange", targetSeeRange);
    v("preDefinedCoverPoint", preDefinedCoverPoint);
    v("angleSee", angleSee);
    v("dontActivateStealthMusicWhenSeeDeadEnemy", dontActivateStealthMusicWhenSeeDeadEnemy);
    v("wayPoints", wayPoints);
    v("randomWayPoints", randomWayPoints);
    v("spawnEnemyType", spawnEnemyType);
    v("eventingScripts", eventingScripts);
  }
};
