#pragma once
// One point of a first-person rail: where the carrier goes (this object's pose), how fast,
// what it waits for before moving on, and the events fired on the way.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

class EventingScript;
class StaticEnemySetup;
class StaticZombieSetup;

class FPSfollowPath : public df::Component {
  DF_COMPONENT(FPSfollowPath)
 public:
  float MoveSpeed = 0.0f;
  float RotateSpeed = 0.0f;
  float TargetYPos = 0.0f;
  float waitTime = 0.0f;
  bool waitAterEvent = false;
  df::Vec2 subPatRandomWaitTime{0.0f};
  std::vector<df::Ref<StaticEnemySetup>> waitEnemiesDies;
  bool enemyDiedStartChecking = false;
  bool waitEnemyDies = false;
  std::vector<df::Ref<StaticZombieSetup>> waitZombiesDies;
  bool zombieDiedStartChecking = false;
  bool waitZombieDies = false;
  bool waitForNextTrigger = false;
  std::vector<df::Ref<FPSfollowPath>> subPaths;
  df::Ref<df::GameObject> targetLookatPoint;
  df::Ref<EventingScript> arrivedEvent;
  df::Ref<EventingScript> leftEvent;
  df::Ref<EventingScript> enemiesDiedEvent;
  df::Ref<EventingScript> zombiesDiedEvent;

  // Reading the lists needs the complete set-up types: FPSfollowPath.cpp includes them.
  template <class V> void Fields(V& v) {
    v("MoveSpeed", MoveSpeed);
    v("RotateSpeed", RotateSpeed);
    v("TargetYPos", TargetYPos);
    v("waitTime", waitTime);
    v("waitAterEvent", waitAterEvent);
    v("subPatRandomWaitTime", subPatRandomWaitTime);
    v("waitEnemiesDies", waitEnemiesDies);
    v("waitZombiesDies", waitZombiesDies);
    v("waitForNextTrigger", waitForNextTrigger);
    v("subPaths", subPaths);
    v("targetLookatPoint", targetLookatPoint);
    v("arrivedEvent", arrivedEvent);
    v("leftEvent", leftEvent);
    v("enemiesDiedEvent", enemiesDiedEvent);
    v("zombiesDiedEvent", zombiesDiedEvent);
  }

  void Awake() override;

  // Each list is done when every listed character exists and is dead; the list's event
  // then runs once. A character never created keeps the rail waiting.
  void CheckEnemies();
  void CheckZombies();
};
