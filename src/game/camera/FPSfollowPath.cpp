/*
 * Prepares a rail point and tests whether its listed characters are dead. Awake fills in zero
 * speeds and clears the waiting flags. Each check then clears its own flag and runs its event.
 */
#include "game/camera/FPSfollowPath.h"

#include "engine/core/ComponentType.h"
#include "game/enemies/EnemyController.h"
#include "game/level/EventingScript.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/zombies/ZombieController.h"

DF_COMPONENT_IMPL(FPSfollowPath)

void FPSfollowPath::Awake() {
  // A speed left at 0 in the data would freeze the ride.
  if (MoveSpeed == 0.0f) MoveSpeed = 2.0f;
  if (RotateSpeed == 0.0f) RotateSpeed = 1.0f;
  enemyDiedStartChecking = false;
  waitEnemyDies = false;
  zombieDiedStartChecking = false;
  waitZombieDies = false;
}

void FPSfollowPath::CheckEnemies() {
  for (const auto& setup : waitEnemiesDies) {
    const EnemyController* e = setup ? setup->staticEnemy.enemyController.Get() : nullptr;
    // One missing or living character ends the check; an empty list passes straight through.
    if (!e || e->_enemyState != EnemyState::Dead) return;
  }
  waitEnemyDies = false;
  if (EventingScript* ev = enemiesDiedEvent.Get()) {
    // The reference is dropped before the event runs, so a repeated or nested check finds nothing
    // to run.
    enemiesDiedEvent.Reset();
    ev->ExecuteEvents();
  }
}

void FPSfollowPath::CheckZombies() {
  for (const auto& setup : waitZombiesDies) {
    const ZombieController* z = setup ? setup->staticZombie.zombieController.Get() : nullptr;
    if (!z || z->_zombieState != ZombieState::Death) return;
  }
  waitZombieDies = false;
  if (EventingScript* ev = zombiesDiedEvent.Get()) {
    zombiesDiedEvent.Reset();
    ev->ExecuteEvents();
  }
}
