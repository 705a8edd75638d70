#pragma once
// The camera's projection math, kept free of GL so the headless renderer and tests get the
// same answers as the window. Left-handed, Y up, the camera looks along its local +Z.
// Screen points are pixels with the origin bottom left; viewport points run 0..1; in both
// the z component is the depth in world units along the camera's forward axis.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int pixelWidth = 1280;
  int pixelHeight = 720;
  // When set, large scenery between the focus point and the camera is drawn see-through,
  // so a third-person view never loses its subject behind an awning or a wall.
  bool fadeOccluders = false;
  bool skyGradient = false;  // see Camera
  glm::vec3 occlusionFocus{0.0f};

  float aspect() const;
  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }

  glm::mat4 ViewMatrix() const;        // world -> camera space (+Z forward)
  glm::mat4 ProjectionMatrix() const;  // camera space -> clip space, GL depth range
  glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // A point behind the camera gets a negative z and, as the perspective divide does,
  // x and y mirrored through the screen centre.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // Starts on the near plane and runs away from the camera through the pixel.
  Ray ScreenPointToRay(const glm::vec3& screen) const;
  Ray ViewportPointToRay(const glm::vec3& viewport) const;

  // Whether any part of the sphere may lie inside the view frustum (conservative near the
  // frustum's edges, as culling is).
  bool SeesSphere(const glm::vec3& centre, float radius) const;

  // Points the camera at `target` with world up, as a look-at would.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
};

}  // namespace df
