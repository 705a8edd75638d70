/*
 * Each late update turns the spot's centre into a fraction of the screen, projects it into the
 * world at the chosen depth and places the stand below that point. Screen shape is tested every
 * frame, so turning the screen switches depth, scale and hidden parts at once.
 */
#include "game/menus/StandOnScreenSpot.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

DF_COMPONENT_IMPL(StandOnScreenSpot)

void StandOnScreenSpot::LateUpdate() {
  df::Camera* camera = df::Camera::main();
  df::RectTransform* target = spot.Get();
  if (!camera || !target) return;
  const df::CameraView view = camera->View();
  // A view without pixels would make the divisions below meaningless, so the stand keeps its last
  // place.
  if (view.pixelWidth <= 0 || view.pixelHeight <= 0) return;
  const bool upright = view.pixelHeight > view.pixelWidth;
  const df::Vec2 c = target->ScreenRect().center();
  const df::Vec3 onRay = view.ViewportToWorldPoint(
      df::Vec3(c.x / float(view.pixelWidth), c.y / float(view.pixelHeight), upright ? uprightDepth : depth));
  const float scale = upright ? uprightScale : 1.0f;
  transform().SetLocalScale(df::Vec3(scale));
  // The drop shrinks with the stand: at the default values it is 1.75 upright-free and 1.75 * 0.6
  // = 1.05 when upright.
  transform().SetPosition(onRay - df::Vec3(0.0f, modelHeight * scale, 0.0f));
  for (auto& part : uprightHidden)
    if (part) part->SetActive(!upright);
}
