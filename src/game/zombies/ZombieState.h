#pragma once
// States of a zombie. Stored as a 32-bit integer; other systems wait for Death.
#include <cstdint>

#include "engine/core/Fields.h"

enum class ZombieState : std::int32_t { idle = 0, Following = 1, Hit = 2, Attack = 3, Death = 4, Down = 5, Standing = 6 };

DF_ENUM_NAMES(ZombieState, "idle", "Following", "Hit", "Attack", "Death", "Down", "Standing")
