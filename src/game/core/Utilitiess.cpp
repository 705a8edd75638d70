/*
 * Computes ground distance, stepped loudness and a direction's angle from the arguments alone,
 * with no shared state.
 */
#include "game/core/Utilitiess.h"

#include <cmath>

float Utilitiess::Distance(const df::Vec3& from, const df::Vec3& to) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The first bound above dist wins: 13.9 gives 1.0, exactly 14 gives 0.85, and 38 or more stays at
// 0.2.
float Utilitiess::CalculateVolume(float dist) {
  if (dist < 14.0f) return 1.0f;
  if (dist < 20.0f) return 0.85f;
  if (dist < 26.0f) return 0.7f;
  if (dist < 32.0f) return 0.55f;
  if (dist < 38.0f) return 0.4f;
  return 0.2f;
}

float Utilitiess::GetAngleFromVectorFloat(const df::Vec3& dir) {
  const df::Vec3 n = df::math::Normalized(dir);
  float angle = std::atan2(n.y, n.x) * 57.29578f;
  // atan2 yields -180 to 180 degrees, so -90 becomes 270.
  if (angle < 0.0f) angle += 360.0f;
  if (angle >= 360.0f) angle -= 360.0f;  // -tiny + 360 rounds up to 360 in float
  return angle;
}
