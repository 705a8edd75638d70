#pragma once
// Local bone transforms and the weighted accumulation that blends clips, states and
// layers into one pose without allocating per frame.
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

struct BoneTransform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

using Pose = std::vector<BoneTransform>;

// Euler angles in degrees, applied as the game's editor does: roll (z), then pitch (x),
// then yaw (y), i.e. q = yaw * pitch * roll.
glm::quat EulerDegrees(const glm::vec3& e);
glm::vec3 ToEulerDegrees(const glm::quat& q);
// A yaw about world up; a yaw a turns +Z toward (sin a, 0, cos a).
glm::quat YawRotation(float degrees);

// Weighted sums per bone; rotations are averaged in one hemisphere and normalised.
class PoseAccumulator {
 public:
  void Reset(int boneCount);
  void AddRotation(int bone, const glm::quat& q, float w);
  void AddPosition(int bone, const glm::vec3& p, float w);
  float RotationWeight(int bone) const { return _rotW[bone]; }
  float PositionWeight(int bone) const { return _posW[bone]; }
  // Bones without any weight keep what `inOut` holds.
  void Resolve(Pose& inOut) const;

 private:
  std::vector<glm::vec4> _rot;
  std::vector<glm::vec3> _pos;
  std::vector<float> _rotW, _posW;
};

}  // namespace df
