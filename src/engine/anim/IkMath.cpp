/*
 * Turns joint frames so that a carried aim axis, or a head's forward axis, points at a target.
 * Both solvers get the full turn from FromToRotation, take a fraction of it by slerp from
 * identity, and multiply it on the left because it is a world-space turn. SolveAim also moves the
 * aim position and axis along with the joints, so each joint sees the error the earlier ones left.
 */
#include "engine/anim/IkMath.h"
#include <algorithm>
#include <cmath>

namespace df {

glm::quat FromToRotation(const glm::vec3& a, const glm::vec3& b) {
  float d = glm::dot(a, b);
  if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
  if (d < -0.999999f) {
    // For opposite vectors the cross product of a and b vanishes, so a half turn is made about an
    // axis perpendicular to a. Y replaces X when a lies along X.
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  glm::vec3 c = glm::cross(a, b);
  // Normalising (1 + cos, cross) gives the half-angle quaternion: at 90 degrees, w = 1 / sqrt(2) =
  // cos 45.
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

namespace {
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
}
}  // namespace

float SolveAim(std::span<IkJoint> chain, AimSolveInput& aim) {
  if (chain.empty()) return 0.0f;
  glm::vec3 axis = glm::normalize(aim.aimAxis);
  float weight = std::clamp(aim.weight, 0.0f, 1.0f);
  // The weight slides the goal from straight ahead of the aim to the target, so weight 0
  // leaves the pose exactly as animated.
  float dist = std::max(glm::length(aim.target - aim.aimPosition), 0.01f);
  glm::vec3 goal = glm::mix(aim.aimPosition + axis * dist, aim.target, weight);
  if (weight <= 0.0f) return 0.0f;
  size_t n = chain.size();
  for (int it = 0; it < aim.iterations; ++it) {
    for (size_t i = 0; i < n; ++i) {
      glm::vec3 to = goal - aim.aimPosition;
      if (glm::dot(to, to) < 1e-10f) break;
      glm::quat full = FromToRotation(axis, glm::normalize(to));
      // With three joints the shares are 1/3, 1/2 and 1 of what is left. Turning also shifts the
      // aim position, hence the repeated passes.
      float share = 1.0f / static_cast<float>(n - i);
      glm::quat q = glm::slerp(glm::quat(1, 0, 0, 0), full, share);
      glm::vec3 pivot = chain[i].position;
      for (size_t k = i; k < n; ++k) {
        chain[k].position = pivot + q * (chain[k].position - pivot);
        chain[k].rotation = glm::normalize(q * chain[k].rotation);
      }
      aim.aimPosition = pivot + q * (aim.aimPosition - pivot);
      axis = glm::normalize(q * axis);
    }
  }
  aim.aimAxis = axis;
  glm::vec3 to = goal - aim.aimPosition;
  return glm::dot(to, to) < 1e-10f ? 0.0f : AngleBetween(axis, glm::normalize(to));
}

void SolveLookAt(IkJoint& head, const glm::vec3& forwardLocal, const glm::vec3& target,
                 float weight, float maxAngle) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  if (weight <= 0.0f) return;
  glm::vec3 fwd = glm::normalize(head.rotation * forwardLocal);
  glm::vec3 to = target - head.position;
  if (glm::dot(to, to) < 1e-8f) return;
  to = glm::normalize(to);
  glm::quat full = FromToRotation(fwd, to);
  float angle = AngleBetween(fwd, to);
  // A 120 degree turn with maxAngle 75 gives 0.625; weight 0.5 then turns the head 37.5 degrees.
  float limit = angle > maxAngle && angle > 0.0f ? maxAngle / angle : 1.0f;
  head.rotation = glm::normalize(glm::slerp(glm::quat(1, 0, 0, 0), full, weight * limit) * head.rotation);
}

}  // namespace df
