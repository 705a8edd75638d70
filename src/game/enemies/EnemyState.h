#pragma once
// States of an armed enemy. Stored as a 32-bit integer; other systems wait for Dead.
#include <cstdint>

#include "engine/core/Fields.h"

enum class EnemyState : std::int32_t {
  Idle = 0, TakeCover = 1, Covering = 2, Covered = 3, Aiming = 4, Aimed = 5, Rush = 6, Hit = 7,
  Dead = 8, HeavyWeaponEquipping = 9, HeavyWeaponEquipped = 10, PatrolIdle = 11, Patrol = 12
};

DF_ENUM_NAMES(EnemyState, "Idle", "TakeCover", "Covering", "Covered", "Aiming", "Aimed", "Rush", "Hit",
              "Dead", "HeavyWeaponEquipping", "HeavyWeaponEquipped", "PatrolIdle", "Patrol")
