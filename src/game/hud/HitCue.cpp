/*
 * Turns a hit's position into a compass-like angle on the ground plane, ignoring height.
 */
#include "game/hud/HitCue.h"

#include <cmath>

float HitCueAngle(const df::Vec3& cameraForward, const df::Vec3& player, const df::Vec3& source) {
  df::Vec3 f(cameraForward.x, 0.0f, cameraForward.z);
  if (glm::dot(f, f) < 1e-8f) f = df::Vec3(0.0f, 0.0f, 1.0f);
  f = glm::normalize(f);
  const df::Vec3 right(f.z, 0.0f, -f.x);
  const df::Vec3 d(source.x - player.x, 0.0f, source.z - player.z);
  if (glm::dot(d, d) < 1e-8f) return 0.0f;
  // With forward (0,0,1), a source at +x gives 90; one at -x gives -90, wrapped to 270.
  float a = std::atan2(glm::dot(d, right), glm::dot(d, f)) * 57.29578f;
  if (a < 0.0f) a += 360.0f;
  return a;
}
