/*
 * Holds the combat numbers of one difficulty level, with enemies and zombies tuned separately.
 */
#pragma once
#include "engine/core/Fields.h"

// One difficulty level (a configuration asset).
struct DifficultySetup {
  int enemyMaxMissChance = 3;
  int enemyWeaponDamage = 15;
  // Health bounds start at 0, unlike the other members, so each asset has to supply its own for
  // both kinds of character.
  float enemyMinHealth = 0.0f;
  float enemyMaxHealth = 0.0f;
  int maximumEnemyInScene = 2;
  float zombieMinHealth = 0.0f;
  float zombieMaxHealth = 0.0f;
  int maximumZombieInScene = 2;
  template <class V> void Fields(V& v) {
    v("enemyMaxMissChance", enemyMaxMissChance);
    v("enemyWeaponDamage", enemyWeaponDamage);
    v("enemyMinHealth", enemyMinHealth);
    v("enemyMaxHealth", enemyMaxHealth);
    v("maximumEnemyInScene", maximumEnemyInScene);
    v("zombieMinHealth", zombieMinHealth);
    v("zombieMaxHealth", zombieMaxHealth);
    v("maximumZombieInScene", maximumZombieInScene);
  }
};
