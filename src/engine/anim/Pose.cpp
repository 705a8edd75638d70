/*
 * Converts between Euler angles and quaternions, and blends weighted bone transforms. An
 * accumulator is Reset to the bone count, fed rotations and positions with separate weights, then
 * resolved into a pose.
 */
#include "engine/anim/Pose.h"
#include <cmath>

namespace df {

glm::quat EulerDegrees(const glm::vec3& e) {
  glm::vec3 r = glm::radians(e);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
  // Inverse of yaw * pitch * roll: read pitch from the rotated forward axis.
  glm::mat3 m = glm::mat3_cast(q);
  glm::vec3 f = m[2], u = m[1], rt = m[0];
  // The forward axis has y = -sin(pitch). The ratios below share a factor cos(pitch), which
  // cancels in atan2.
  float pitch = std::asin(glm::clamp(-f.y, -1.0f, 1.0f));
  float yaw = std::atan2(f.x, f.z);
  float roll = std::atan2(rt.y, u.y);
  return glm::degrees(glm::vec3(pitch, yaw, roll));
}

glm::quat YawRotation(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

void PoseAccumulator::Reset(int boneCount) {
  _rot.assign(boneCount, glm::vec4(0.0f));
  _pos.assign(boneCount, glm::vec3(0.0f));
  _rotW.assign(boneCount, 0.0f);
  _posW.assign(boneCount, 0.0f);
}

void PoseAccumulator::AddRotation(int bone, const glm::quat& q, float w) {
  if (w <= 0.0f) return;
  glm::vec4 v(q.x, q.y, q.z, q.w);
  // q and -q are the same rotation, but summed with opposite signs they would cancel.
  if (_rotW[bone] > 0.0f && glm::dot(_rot[bone], v) < 0.0f) v = -v;
  _rot[bone] += v * w;
  _rotW[bone] += w;
}

void PoseAccumulator::AddPosition(int bone, const glm::vec3& p, float w) {
  if (w <= 0.0f) return;
  _pos[bone] += p * w;
  _posW[bone] += w;
}

void PoseAccumulator::Resolve(Pose& inOut) const {
  for (size_t i = 0; i < inOut.size() && i < _rot.size(); ++i) {
    if (_rotW[i] > 0.0f) {
      glm::vec4 v = _rot[i];
      float len = glm::length(v);
      // Nearly cancelled sums have no usable direction, so the bone keeps its incoming rotation.
      if (len > 1e-8f) {
        v /= len;
        inOut[i].rotation = glm::quat(v.w, v.x, v.y, v.z);
      }
    }
    // Weights need not add up to 1: 2 at weight 1 and 6 at weight 3 give 20 / 4 = 5.
    if (_posW[i] > 0.0f) inOut[i].position = _pos[i] / _posW[i];
  }
}

}  // namespace df
