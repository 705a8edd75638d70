// The aim solver on a plain chain: full weight points the aim axis at the target, zero
// weight leaves the pose untouched; the look-at turns a head by its weight.
#include <cmath>
#include <gtest/gtest.h>
#include "engine/anim/IkMath.h"

namespace {

struct Chain {
  std::vector<df::IkJoint> joints;
  df::AimSolveInput aim;
};

// Spine (at 1 m) and chest (at 1.3 m), a gun held 0.4 m right and 0.3 m forward of the
// chest, pointing forward.
Chain SpineChain(glm::vec3 target) {
  Chain c;
  c.joints = {{{0, 1.0f, 0}, {1, 0, 0, 0}}, {{0, 1.3f, 0}, {1, 0, 0, 0}}};
  c.aim.aimPosition = {0.4f, 1.4f, 0.3f};
  c.aim.aimAxis = {0, 0, 1};
  c.aim.target = target;
  return c;
}

float AngleToTarget(const Chain& c) {
  glm::vec3 to = glm::normalize(c.aim.target - c.aim.aimPosition);
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(c.aim.aimAxis), to), -1.0f, 1.0f)));
}

TEST(AimSolver, FullWeightPointsTheChainAtTheTargetWithinADegree) {
  const glm::vec3 targets[] = {{3, 1.2f, 5}, {-4, 0.5f, 2}, {0.5f, 2.5f, 1.5f}, {-6, 1.4f, -1}};
  for (glm::vec3 t : targets) {
    Chain c = SpineChain(t);
    c.aim.weight = 1.0f;
    df::SolveAim(c.joints, c.aim);
    EXPECT_LT(AngleToTarget(c), 1.0f) << t.x << "," << t.y << "," << t.z;
    // Both joints share the turn rather than the chest doing it all.
    EXPECT_GT(std::abs(glm::angle(c.joints[0].rotation)), 0.01f);
  }
}

TEST(AimSolver, ZeroWeightLeavesThePoseAndHalfWeightTurnsPartWay) {
  Chain c = SpineChain({3, 1.2f, 5});
  c.aim.weight = 0.0f;
  df::SolveAim(c.joints, c.aim);
  EXPECT_EQ(c.joints[0].rotation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(c.joints[1].rotation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(c.aim.aimAxis, glm::vec3(0, 0, 1));

  Chain h = SpineChain({3, 1.2f, 5});
  float before = AngleToTarget(h);
  h.aim.weight = 0.5f;
  df::SolveAim(h.joints, h.aim);
  float after = AngleToTarget(h);
  EXPECT_GT(after, 1.0f);
  EXPECT_LT(after, before - 1.0f);
}

TEST(LookAt, WeightAndLimit) {
  df::IkJoint head{{0, 1.7f, 0}, {1, 0, 0, 0}};
  df::SolveLookAt(head, {0, 0, 1}, {5, 1.7f, 5}, 1.0f, 80.0f);
  glm::vec3 f = head.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 0.1f);
  df::IkJoint half{{0, 1.7f, 0}, {1, 0, 0, 0}};
  df::SolveLookAt(half, {0, 0, 1}, {5, 1.7f, 5}, 0.5f, 80.0f);
  f = half.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 22.5f, 0.1f);
  df::IkJoint behind{{0, 1.7f, 0}, {1, 0, 0, 0}};
  df::SolveLookAt(behind, {0, 0, 1}, {5, 1.7f, -5}, 1.0f, 80.0f);  // 135 degrees off
  f = behind.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 80.0f, 0.1f);
}

}  // namespace
