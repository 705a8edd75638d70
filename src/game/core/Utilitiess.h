#pragma once
#include "engine/core/MathUtil.h"

// Small numeric helpers used all over the game.
class Utilitiess {
 public:
  // Distance in the horizontal plane (x and z only).
  static float Distance(const df::Vec3& from, const df::Vec3& to);
  // Stepped volume for a sound heard at `dist`; each bound is exclusive.
  static float CalculateVolume(float dist);
  // Angle of `dir` (normalised) from atan2(y, x), in degrees within [0, 360).
  static float GetAngleFromVectorFloat(const df::Vec3& dir);
};
