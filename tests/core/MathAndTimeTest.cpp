/*
 * Pins down the conventions of the math helpers and the random source with small worked values.
 * Angles are in degrees, yaw turns from +Z towards +X, and positive pitch looks down. The random
 * tests check bounds and repeatability, not particular numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

namespace {

using df::Vec3;
namespace m = df::math;

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, YawPointsAlongSinCosAndEulerRoundTrips) {
  for (float yaw : {0.0f, 30.0f, 90.0f, 180.0f, 270.0f}) {
    const Vec3 f = m::Euler(0, yaw, 0) * m::kForward;
    // For yaw 0 this gives (0, 0, 1) and for yaw 90 it gives (1, 0, 0).
    ExpectVec(f, {std::sin(yaw * df::kDeg2Rad), 0, std::cos(yaw * df::kDeg2Rad)});
  }
  // Positive pitch looks down, as the camera code assumes.
  EXPECT_LT((m::Euler(30, 0, 0) * m::kForward).y, 0.0f);
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 90.5f, 5), Vec3(45, 200, 300)}) {
    // Compares the rotations rather than the three angles, because different triples can describe
    // the same rotation, such as 350 and -10.
    const Vec3 back = m::EulerAngles(m::Euler(e));
    EXPECT_LT(m::AngleBetween(m::Euler(back), m::Euler(e)), 1e-2f);
  }
}

TEST(Math, LookRotationAndAngles) {
  ExpectVec(m::LookRotation({1, 0, 0}) * m::kForward, {1, 0, 0});
  ExpectVec(m::LookRotation({1, 0, 0}) * m::kUp, {0, 1, 0});
  ExpectVec(m::LookRotation({0, 1, 0}) * m::kForward, {0, 1, 0});  // parallel to up still works
  EXPECT_NEAR(m::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3f);
  EXPECT_NEAR(m::SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90.0f, 1e-3f);
  EXPECT_NEAR(m::Angle({0, 0, 1}, {0, 0, -1}), 180.0f, 1e-3f);
  EXPECT_FLOAT_EQ(m::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
  // The short way from 350 to 10 crosses zero: +20, not -340.
  EXPECT_NEAR(m::DeltaAngle(350, 10), 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(m::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
  // 0.9 + 0.25 would be 1.15, so the step stops at the target.
  EXPECT_FLOAT_EQ(m::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
}

TEST(Math, SmoothDampApproachesWithoutOvershoot) {
  float v = 0.0f, x = 0.0f, prev = 0.0f;
  for (int i = 0; i < 300; ++i) {
    // `v` carries the speed from one step to the next and must be the same variable throughout.
    // The 300 steps cover 5 seconds, long after the 0.3 smoothing time.
    x = m::SmoothDamp(x, 1.0f, v, 0.3f, 1.0f / 60.0f);
    EXPECT_GE(x, prev - 1e-6f);
    EXPECT_LE(x, 1.0f + 1e-6f);
    prev = x;
  }
  EXPECT_NEAR(x, 1.0f, 1e-3f);
}

TEST(Random, RangesFollowThePlatformAndSeedsRepeat) {
  df::Random r(42);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // upper bound excluded
    sawLow |= v == 0;
    const float f = r.Range(2.0f, 2.5f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 2.5f);  // both ends included
    ASSERT_LE(glm::length(r.insideUnitSphere()), 1.0f);
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  df::Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
