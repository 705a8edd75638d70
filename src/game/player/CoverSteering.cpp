/*
 * Turns the stick into two cover decisions. Outside the facing cone, a squared length between
 * kRest and kBreak neither takes nor leaves cover, so a light push changes nothing.
 */
#include "game/player/CoverSteering.h"

namespace cover_steering {
namespace {

bool PushesInto(const df::Vec3& direction, const df::Vec3& spotForward) {
  const df::Vec3 d(direction.x, 0.0f, direction.z);
  const df::Vec3 f(spotForward.x, 0.0f, spotForward.z);
  const float dl = glm::length(d), fl = glm::length(f);
  // A zero vector has no heading and would divide by zero.
  if (dl < 1e-6f || fl < 1e-6f) return false;
  return glm::dot(d, f) / (dl * fl) >= kInto;
}

}  // namespace

bool TakesCover(const df::Vec3& direction, float magnitude, const df::Vec3& spotForward) {
  return magnitude <= kRest || PushesInto(direction, spotForward);
}

bool LeavesCover(const df::Vec3& direction, float magnitude, const df::Vec3& spotForward) {
  return magnitude >= kBreak && !PushesInto(direction, spotForward);
}

}  // namespace cover_steering
