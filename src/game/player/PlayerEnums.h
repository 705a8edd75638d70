#pragma once
// Small enumerations of the player's rig: which way a ledge move goes, and which animation
// layer carries shooting and reloading in first-person play.
#include "engine/core/Fields.h"

enum class LedgeDirection { Up = 0, Down = 1 };
enum class AnimatorMasks { UpperBody = 0, RightArm = 1 };

DF_ENUM_NAMES(LedgeDirection, "Up", "Down")
DF_ENUM_NAMES(AnimatorMasks, "UpperBody", "RightArm")
