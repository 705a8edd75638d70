/*
 * Checks a perspective camera's conversions between world, viewport, screen and ray by going out
 * and back and by comparing with geometry worked out separately. Poses from a shared table are
 * turned into cameras, and test points are placed in the camera's own frame, so their expected
 * depth and side are known before any projection runs. Further tests compare the matrix route with
 * the screen route and check the axes that aiming at a target produces. Cameras are built afresh
 * in each test, so the tests share only constant data.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/CameraView.h"

namespace {

using df::CameraView;

struct Pose {
  const char* name;
  glm::vec3 position;
  glm::vec3 eulerDegrees;  // pitch, yaw, roll
  float fov;
  int width, height;
};

// Angles arrive in degrees and are converted here, since the glm quaternion takes radians. The
// clip planes keep the camera's defaults.
CameraView Make(const Pose& p) {
  CameraView c;
  c.position = p.position;
  c.rotation = glm::quat(glm::radians(p.eulerDegrees));
  c.fieldOfView = p.fov;
  c.pixelWidth = p.width;
  c.pixelHeight = p.height;
  return c;
}

// Two tests pick poses by index (1 and 2), so append new ones at the end. The third is taller than
// wide, which covers an aspect ratio below one.
const Pose kPoses[] = {
    {"origin", {0, 0, 0}, {0, 0, 0}, 60, 1280, 720},
    {"over shoulder", {3, 2.5f, -6}, {18, 35, 0}, 65, 1280, 720},
    {"looking back and down", {-10, 12, 40}, {60, 190, 0}, 50, 720, 1280},
    {"rolled and wide", {0.5f, 1, 2}, {-10, -80, 15}, 80, 1920, 1080},
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(CameraView, WorldScreenWorldRoundTripAtSeveralPoses) {
  const glm::vec3 points[] = {{0, 0, 5}, {2, -1, 12}, {-7, 4, 30}, {10, 10, 80}};
  for (const Pose& pose : kPoses) {
    CameraView cam = Make(pose);
    for (const glm::vec3& local : points) {
      // Points are placed in front of the camera in its own frame, then taken to world.
      glm::vec3 world = cam.position + cam.rotation * local;
      glm::vec3 screen = cam.WorldToScreenPoint(world);
      // Screen z is the distance along the view direction in world units, not a 0 to 1 depth
      // value: local z 12 must come back as 12.
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << pose.name;
      // The tolerance grows with depth, from 0.01 at 5 units to 0.16 at 80, because the same small
      // screen error spreads wider farther out.
      ExpectNear(cam.ScreenToWorldPoint(screen), world, 2e-3f * local.z, pose.name);
      glm::vec3 vp = cam.WorldToViewportPoint(world);
      ExpectNear(cam.ViewportToWorldPoint(vp), world, 2e-3f * local.z, pose.name);
      ExpectNear(cam.ViewportToScreenPoint(vp), screen, 1e-2f, pose.name);
    }
  }
}

TEST(CameraView, ViewportCornersAndCentreHitTheFrustumEdges) {
  for (const Pose& pose : kPoses) {
    CameraView cam = Make(pose);
    float d = 10.0f;
    glm::vec3 centre = cam.ViewportToWorldPoint({0.5f, 0.5f, d});
    ExpectNear(centre, cam.position + cam.forward() * d, 1e-3f, pose.name);
    // The top edge of the viewport lies at half the vertical field of view.
    glm::vec3 top = cam.ViewportToWorldPoint({0.5f, 1.0f, d});
    // With x at the centre, only the vertical offset opens the angle: at 60 degrees the point is
    // 10 ahead and 10 * tan(30) = 5.77 up, which gives 30 whatever the aspect ratio.
    float angle = glm::degrees(std::acos(glm::dot(glm::normalize(top - cam.position), cam.forward())));
    EXPECT_NEAR(angle, pose.fov * 0.5f, 1e-2f) << pose.name;
    glm::vec3 right = cam.ViewportToWorldPoint({1.0f, 0.5f, d});
    EXPECT_GT(glm::dot(right - centre, cam.right()), 0.0f) << pose.name;
    glm::vec3 screenCorner = cam.WorldToScreenPoint(cam.ViewportToWorldPoint({1.0f, 1.0f, d}));
    // Viewport (1, 1) lands on (width, height), so screen y grows upward from the bottom edge.
    EXPECT_NEAR(screenCorner.x, float(pose.width), 0.05f) << pose.name;
    EXPECT_NEAR(screenCorner.y, float(pose.height), 0.05f) << pose.name;
  }
}

TEST(CameraView, PointBehindCameraHasNegativeDepthAndMirroredXY) {
  CameraView cam = Make(kPoses[1]);
  // In camera space: ahead-right-up, and the same offsets behind.
  glm::vec3 ahead = cam.position + cam.rotation * glm::vec3(3, 2, 10);
  glm::vec3 behind = cam.position + cam.rotation * glm::vec3(3, 2, -10);
  glm::vec3 sa = cam.WorldToScreenPoint(ahead);
  glm::vec3 sb = cam.WorldToScreenPoint(behind);
  EXPECT_GT(sa.z, 0.0f);
  EXPECT_NEAR(sb.z, -10.0f, 1e-3f);
  float cx = cam.pixelWidth * 0.5f, cy = cam.pixelHeight * 0.5f;
  // Ahead and right-up lands right of and above the centre; behind it lands mirrored.
  EXPECT_GT(sa.x, cx);
  EXPECT_GT(sa.y, cy);
  EXPECT_LT(sb.x, cx);
  EXPECT_LT(sb.y, cy);
  // Dividing by a signed depth gives 3/10 ahead and 3/-10 behind, so the offsets from the centre
  // are equal and opposite.
  EXPECT_NEAR(sb.x - cx, -(sa.x - cx), 1e-2f);
  EXPECT_NEAR(sb.y - cy, -(sa.y - cy), 1e-2f);
  // A point straight behind projects to the centre.
  glm::vec3 straight = cam.WorldToScreenPoint(cam.position - cam.forward() * 5.0f);
  EXPECT_NEAR(straight.x, cx, 1e-2f);
  EXPECT_NEAR(straight.y, cy, 1e-2f);
  EXPECT_NEAR(straight.z, -5.0f, 1e-4f);
  // On the camera plane itself the result stays finite.
  glm::vec3 side = cam.WorldToScreenPoint(cam.position + cam.right() * 2.0f);
  // Depth is about zero here, where a plain division by it would blow up. The value itself is left
  // open.
  EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
}

TEST(CameraView, ScreenPointRayStartsOnNearPlaneAndPassesThroughThePixel) {
  for (const Pose& pose : kPoses) {
    CameraView cam = Make(pose);
    glm::vec3 pixel(pose.width * 0.8f, pose.height * 0.3f, 0.0f);
    df::Ray ray = cam.ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Measured along the view direction: an off-centre ray starts on the near plane, yet farther
    // than that from the camera itself.
    EXPECT_NEAR(glm::dot(ray.origin - cam.position, cam.forward()), cam.nearClipPlane, 1e-4f) << pose.name;
    glm::vec3 far = ray.GetPoint(40.0f);
    // Every point along the ray shares one pixel, so the distance of 40 is arbitrary and depth is
    // not compared.
    glm::vec3 back = cam.WorldToScreenPoint(far);
    EXPECT_NEAR(back.x, pixel.x, 0.05f) << pose.name;
    EXPECT_NEAR(back.y, pixel.y, 0.05f) << pose.name;
  }
}

TEST(CameraView, ProjectionMatrixAgreesWithScreenMath) {
  CameraView cam = Make(kPoses[2]);
  glm::vec3 world = cam.position + cam.rotation * glm::vec3(-2, 3, 15);
  glm::vec4 clip = cam.ViewProjectionMatrix() * glm::vec4(world, 1.0f);
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  glm::vec3 screen = cam.WorldToScreenPoint(world);
  // Maps -1..1 to 0..1 and then to pixels: ndc 0 becomes 0.5 * 720 = 360 in this pose.
  EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * cam.pixelWidth, screen.x, 0.05f);
  EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * cam.pixelHeight, screen.y, 0.05f);
  // Clip w carries the view depth, positive ahead of the camera.
  EXPECT_NEAR(clip.w, 15.0f, 1e-3f);
}

TEST(CameraView, LookAtFacesTheTargetWithWorldUp) {
  CameraView cam;
  cam.position = {0, 5, -10};
  cam.LookAt({0, 0, 0});
  EXPECT_NEAR(glm::dot(cam.forward(), glm::normalize(-cam.position)), 1.0f, 1e-5f);
  // A level right axis means no roll; the check on up then rules out an upside-down view.
  EXPECT_NEAR(cam.right().y, 0.0f, 1e-5f);
  EXPECT_GT(cam.up().y, 0.0f);
  // Straight down does not collapse.
  cam.position = {0, 10, 0};
  // The view direction is now parallel to world up, so their cross product is zero and cannot
  // supply a right axis. Only its unit length is checked, not where it points.
  cam.LookAt({0, 0, 0});
  EXPECT_NEAR(cam.forward().y, -1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(cam.right()), 1.0f, 1e-5f);
}

}  // namespace
