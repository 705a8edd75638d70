/*
 * Converts points between world, viewport and screen from the pose and lens values alone. Screen
 * conversions go through the viewport ones, and both ray builders go through ViewportToWorldPoint.
 * LookAt changes only the rotation, while SeesSphere tests against the same matrices the
 * projection is built from.
 */
#include "engine/render/CameraView.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace df {

float CameraView::aspect() const {
  return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f;
}

glm::mat4 CameraView::ViewMatrix() const {
  glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(camToWorld);
}

glm::mat4 CameraView::ProjectionMatrix() const {
  // The NO variant maps depth to -1..1; the near plane in SeesSphere, row 3 plus row 2, relies on
  // that range.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 CameraView::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec3 cam = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  float depth = cam.z;
  // A point exactly on the camera plane has no projection; keep it finite and far out.
  float w = std::abs(depth) < 1e-6f ? (depth < 0.0f ? -1e-6f : 1e-6f) : depth;
  float ndcX = cam.x / (w * t * aspect());
  // With a 60 degree view t is 0.577, so a point 1 up and 2 ahead gives 0.866, viewport y 0.933
  // and, at 720 pixels, screen y near 672.
  float ndcY = cam.y / (w * t);
  return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, depth};
}

glm::vec3 CameraView::ViewportToScreenPoint(const glm::vec3& v) const {
  return {v.x * float(pixelWidth), v.y * float(pixelHeight), v.z};
}

glm::vec3 CameraView::ScreenToViewportPoint(const glm::vec3& s) const {
  return {pixelWidth > 0 ? s.x / float(pixelWidth) : 0.0f,
          pixelHeight > 0 ? s.y / float(pixelHeight) : 0.0f, s.z};
}

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 CameraView::ViewportToWorldPoint(const glm::vec3& v) const {
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  float ndcX = v.x * 2.0f - 1.0f;
  float ndcY = v.y * 2.0f - 1.0f;
  // Undoes the perspective divide by multiplying by depth, so a z of 0 gives the camera position
  // whatever x and y are.
  glm::vec3 cam{ndcX * v.z * t * aspect(), ndcY * v.z * t, v.z};
  return position + rotation * cam;
}

glm::vec3 CameraView::ScreenToWorldPoint(const glm::vec3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray CameraView::ViewportPointToRay(const glm::vec3& v) const {
  // The caller's z is ignored: the near plane supplies the depth.
  glm::vec3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  glm::vec3 dir = onNear - position;
  float len = glm::length(dir);
  // A near plane at 0 leaves no direction to normalise, hence the fallback.
  return {onNear, len > 0.0f ? dir / len : forward()};
}

Ray CameraView::ScreenPointToRay(const glm::vec3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

void CameraView::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position;
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Within about 2.6 degrees of worldUp the cross product nearly vanishes, so +Z stands in:
  // looking straight down, the top of the picture faces +Z.
  glm::vec3 upHint = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.999f
                         ? glm::vec3(0, 0, 1)
                         : worldUp;
  // Left-handed: right = up x forward.
  glm::vec3 r = glm::normalize(glm::cross(upHint, dir));
  glm::vec3 u = glm::cross(dir, r);
  rotation = glm::quat_cast(glm::mat3(r, u, dir));
}

bool CameraView::SeesSphere(const glm::vec3& centre, float radius) const {
  // The six clip planes of the view-projection matrix, inward normals.
  const glm::mat4 t = glm::transpose(ViewProjectionMatrix());
  const glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (const glm::vec4& p : planes) {
    const float len = glm::length(glm::vec3(p));
    // The planes are not normalised, so dividing by the length gives a distance in world units to
    // compare with the radius.
    if (len > 0.0f && (glm::dot(glm::vec3(p), centre) + p.w) / len < -radius) return false;
  }
  return true;
}

}  // namespace df
