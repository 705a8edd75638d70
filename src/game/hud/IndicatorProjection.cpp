/*
 * Projects a world point to the screen and reports whether it lies strictly inside the camera's
 * pixel area.
 */
#include "game/hud/IndicatorProjection.h"

#include "engine/render/Camera.h"

IndicatorProjection ProjectForIndicator(const df::Camera& camera, const df::Vec3& worldPoint) {
  const df::Transform& ct = camera.transform();
  const df::Vec3 camPos = ct.position();
  const df::Vec3 f = ct.forward();
  const df::Vec3 v = worldPoint - camPos;
  df::Vec3 p = worldPoint;
  // Removes 1.01 times the forward part: a point 10 units behind lands 0.1 ahead, its sideways
  // offset unchanged.
  if (glm::dot(f, df::math::Normalized(v)) <= 0.0f) p = camPos + v - 1.01f * glm::dot(f, v) * f;
  IndicatorProjection out;
  out.screen = camera.WorldToScreenPoint(p);
  out.onScreen = out.screen.x > 0.0f && out.screen.y > 0.0f && out.screen.x < static_cast<float>(camera.pixelWidth()) &&
                 out.screen.y < static_cast<float>(camera.pixelHeight());
  return out;
}
