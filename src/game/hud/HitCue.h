#pragma once
// Where the hit-direction cue points: the angle, in degrees clockwise from straight up on the
// screen, of a hit's source as seen from the player under a camera looking along
// `cameraForward`. 0 is ahead, 90 to the right, 180 behind.
#include "engine/core/MathUtil.h"

float HitCueAngle(const df::Vec3& cameraForward, const df::Vec3& player, const df::Vec3& source);
