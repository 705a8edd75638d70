#pragma once
// IK on world-space joint frames, independent of the object tree so it can be tested and
// benchmarked on plain data. The components copy bone transforms in and out.
#include <span>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

struct IkJoint {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The shortest rotation taking unit vector a onto unit vector b.
glm::quat FromToRotation(const glm::vec3& a, const glm::vec3& b);

struct AimSolveInput {
  glm::vec3 aimPosition{0.0f};  // the aim transform, rigid with the last joint
  glm::vec3 aimAxis{0, 0, 1};   // world direction the aim transform points along
  glm::vec3 target{0.0f};
  float weight = 1.0f;          // 0 keeps the pose, 1 points at the target
  int iterations = 6;
};

// Turns each joint of `chain` (parent first, each a child of the one before) so that the
// aim axis points at the target. Every joint takes an equal share of the remaining turn,
// so a spine bends smoothly instead of snapping at the chest. Returns the angle in
// degrees left between the aim axis and the direction to the weighted target.
float SolveAim(std::span<IkJoint> chain, AimSolveInput& aim);

// Turns a head joint so its forward axis (`forwardLocal` in the joint's frame) looks at
// the target, by `weight` and at most `maxAngle` degrees.
void SolveLookAt(IkJoint& head, const glm::vec3& forwardLocal, const glm::vec3& target,
                 float weight, float maxAngle);

}  // namespace df
