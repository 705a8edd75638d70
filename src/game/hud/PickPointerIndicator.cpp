/*
 * Moves an icon each frame to the projected position of the session's ammunition.
 */
#include "game/hud/PickPointerIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(PickPointerIndicator)

void PickPointerIndicator::Awake() { indicatorIcon = GetComponent<df::RectTransform>(); }

void PickPointerIndicator::Update() {
  LevelSession* session = LevelSession::Current();
  df::Camera* cam = df::Camera::main();
  if (!session || !session->Ammo() || !cam || !indicatorIcon) return;
  // The one-unit offset is added in world space before projecting, so the gap on screen varies
  // with the camera's view.
  const df::Vec3 s = cam->WorldToScreenPoint(session->Ammo()->transform().position() + df::Vec3(1.0f, 0.0f, 0.0f));
  indicatorIcon->SetScreenPosition(df::Vec2(s.x, s.y));
}
