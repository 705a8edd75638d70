// How the stick decides about cover: stopping at a barrier or pushing into it takes cover,
// running past it does not, and pushing away from it breaks cover.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hud/HitCue.h"
#include "game/player/CoverSteering.h"

namespace {

df::Vec3 Dir(float degreesFromForward, float length) {
  const float a = degreesFromForward * 0.01745329f;
  return df::Vec3(std::sin(a), 0.0f, std::cos(a)) * length;
}

struct CoverCase {
  const char* what;
  float angle;   // of the push, from the barrier's facing
  float length;  // stick tilt 0..1
  bool takes;
  bool leaves;
};

TEST(CoverSteering, TakingAndLeavingCoverFollowTheStick) {
  const df::Vec3 forward(0.0f, 0.0f, 1.0f);
  const CoverCase cases[] = {
      {"stick at rest", 0.0f, 0.0f, true, false},
      {"barely touched, sideways", 90.0f, 0.3f, true, false},
      {"full push straight into the barrier", 0.0f, 1.0f, true, false},
      {"push 25 degrees off the barrier", 25.0f, 1.0f, true, false},
      {"rounding the end on a diagonal", 45.0f, 1.0f, false, true},
      {"running past sideways", 90.0f, 1.0f, false, true},
      {"backing away", 180.0f, 1.0f, false, true},
      {"a half tilt away breaks cover", 180.0f, 0.5f, false, true},
      {"a small nudge away does not", 180.0f, 0.45f, false, false},
  };
  for (const CoverCase& c : cases) {
    const df::Vec3 d = Dir(c.angle, c.length);
    const float magnitude = c.length * c.length;
    EXPECT_EQ(cover_steering::TakesCover(d, magnitude, forward), c.takes) << c.what;
    EXPECT_EQ(cover_steering::LeavesCover(d, magnitude, forward), c.leaves) << c.what;
  }
}

TEST(HitCue, PointsTowardTheSourceAsSeenFromTheCamera) {
  struct Case {
    df::Vec3 cameraForward, source;
    float angle;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 10}, 0.0f},     // ahead
      {{0, 0, 1}, {10, 0, 0}, 90.0f},    // to the right
      {{0, 0, 1}, {0, 0, -10}, 180.0f},  // behind
      {{0, 0, 1}, {-10, 0, 0}, 270.0f},  // to the left
      {{1, 0, 0}, {0, 0, -10}, 90.0f},   // the camera turned right: "behind" in the world is to its right
      {{0, -0.8f, 0.6f}, {0, 5, 10}, 0.0f},  // pitch and height do not matter
  };
  for (const Case& c : cases) EXPECT_NEAR(HitCueAngle(c.cameraForward, {0, 0, 0}, c.source), c.angle, 0.01f);
  EXPECT_NEAR(HitCueAngle({0, 0, 1}, {2, 0, 2}, {2, 0, 2}), 0.0f, 0.01f) << "a source on the player points ahead";
}

}  // namespace
