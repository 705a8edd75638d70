/*
 * Shows one of several coloured marks and keeps their common holder over a followed object on
 * screen, until the follow reference is cleared.
 */
#include "game/hud/UnlemIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"

DF_COMPONENT_IMPL(UnlemIndicator)

void UnlemIndicator::Show(int colorIndex, df::Transform* fObject) {
  if (animator) animator->SetTrigger("Blink");
  followObject = fObject ? &fObject->gameObject() : nullptr;
  for (const auto& go : Indicators) {
    if (go) go->SetActive(false);
  }
  // An index outside the list, or an empty slot, leaves every mark hidden.
  if (colorIndex >= 0 && colorIndex < static_cast<int>(Indicators.size()) && Indicators[colorIndex]) {
    Indicators[colorIndex]->SetActive(true);
  }
}

void UnlemIndicator::ResetFollowObject() { followObject.Reset(); }

void UnlemIndicator::Update() {
  // Once nothing is followed, the holder stays where it was last placed.
  if (!followObject || !Indicator) return;
  df::Camera* cam = df::Camera::main();
  if (!cam) return;
  const df::Vec3 s = cam->WorldToScreenPoint(followObject->transform().position() + df::Vec3(0.0f, 0.5f, 0.0f));
  Indicator->SetScreenPosition(df::Vec2(s.x, s.y));
}
