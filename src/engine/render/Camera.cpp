/*
 * Keeps enabled cameras in a shared registry and picks from it the one that draws. View copies the
 * transform's pose, the lens fields and the current screen size into a plain value on each call,
 * so the header's conversions follow the latest state.
 */
#include "engine/render/Camera.h"

#include "engine/core/ComponentType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"

namespace df {

DF_COMPONENT_IMPL(Camera)

Camera* Camera::main() {
  for (Camera* c : RenderRegistry<Camera>::All())
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

Camera* Camera::Rendering() {
  if (Camera* m = main()) return m;
  Camera* best = nullptr;
  // The comparison is strict, so equal depths keep the first in registry order; with no enabled
  // camera the result is nullptr.
  for (Camera* c : RenderRegistry<Camera>::All())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

int Camera::pixelWidth() const { return RenderSettings::ScreenSize().x; }
int Camera::pixelHeight() const { return RenderSettings::ScreenSize().y; }
float Camera::aspect() const { return View().aspect(); }

CameraView Camera::View() const {
  CameraView v;
  const Transform& t = transform();
  v.position = t.position();
  v.rotation = t.rotation();
  v.fieldOfView = fieldOfView;
  v.nearClipPlane = nearClipPlane;
  v.farClipPlane = farClipPlane;
  glm::ivec2 s = RenderSettings::ScreenSize();
  v.pixelWidth = s.x;
  v.pixelHeight = s.y;
  v.fadeOccluders = fadeOccluders;
  v.skyGradient = skyGradient;
  v.occlusionFocus = occlusionFocus;
  return v;
}

CameraView Camera::DrawnView() const {
  CameraView v = View();
  // The rotation turns the offset from camera axes into world axes.
  v.position += v.rotation * drawnOffset;
  return v;
}

void Camera::OnEnable() { RenderRegistry<Camera>::Add(this); }
void Camera::OnDisable() { RenderRegistry<Camera>::Remove(this); }
// Repeated here so the registry keeps no pointer to a camera destroyed while still enabled.
Camera::~Camera() { RenderRegistry<Camera>::Remove(this); }

}  // namespace df
