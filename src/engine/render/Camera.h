#pragma once
// A camera on an object: its transform gives the pose, and the conversions between world,
// viewport and screen are the same math with or without a window.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/render/CameraView.h"

namespace df {

class Camera : public Component {
  DF_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;  // among several enabled cameras the highest draws
  // Sky from the fog colour at the horizon to the background colour overhead, instead of
  // a flat clear; needs fog, whose colour it meets at the horizon.
  bool skyGradient = false;
  // Set by the code steering the camera each frame (not data): see CameraView.
  bool fadeOccluders = false;
  Vec3 occlusionFocus{0.0f};
  // A decorative offset of the drawn picture along the camera's own axes (a shake), set by
  // code. Only DrawnView carries it: the conversions below, which gameplay reads, ignore it,
  // so a shake never changes what a seeded run does.
  Vec3 drawnOffset{0.0f};

  template <class V>
  void Fields(V& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
    v("depth", depth);
    v("skyGradient", skyGradient);
  }

  // The first enabled camera on a shown object tagged "MainCamera", or nullptr.
  static Camera* main();
  // The camera that draws: the main one, else the enabled camera of highest depth.
  static Camera* Rendering();

  CameraView View() const;
  // What the renderer draws through: View moved by drawnOffset.
  CameraView DrawnView() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 WorldToScreenPoint(const Vec3& p) const { return View().WorldToScreenPoint(p); }
  Vec3 WorldToViewportPoint(const Vec3& p) const { return View().WorldToViewportPoint(p); }
  Vec3 ViewportToWorldPoint(const Vec3& p) const { return View().ViewportToWorldPoint(p); }
  Vec3 ScreenToWorldPoint(const Vec3& p) const { return View().ScreenToWorldPoint(p); }
  Vec3 ScreenToViewportPoint(const Vec3& p) const { return View().ScreenToViewportPoint(p); }
  Vec3 ViewportToScreenPoint(const Vec3& p) const { return View().ViewportToScreenPoint(p); }
  Ray ScreenPointToRay(const Vec3& p) const { return View().ScreenPointToRay(p); }
  Ray ViewportPointToRay(const Vec3& p) const { return View().ViewportPointToRay(p); }

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

}  // namespace df
