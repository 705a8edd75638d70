/*
 * Stands a marker on the player's screen position and turns it toward a tracked object that is out
 * of view, hiding it while that object is on screen.
 */
#include "game/hud/PointingIndicator.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Utilitiess.h"
#include "game/hud/IndicatorProjection.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"

void UpdatePointingIndicator(df::Component& tracked, df::RectTransform* indicator, df::RectTransform* icon,
                             GamePlayManager* gpm, df::Camera* camera) {
  // With a piece missing the marker keeps its last state, shown or hidden.
  if (!indicator || !camera || !gpm || !gpm->Player()) return;
  const IndicatorProjection target = ProjectForIndicator(*camera, tracked.transform().position());
  if (target.onScreen) {
    if (indicator->gameObject().activeSelf()) indicator->gameObject().SetActive(false);
    return;
  }
  if (!indicator->gameObject().activeSelf()) indicator->gameObject().SetActive(true);
  const df::Vec3 playerPos = gpm->Player()->transform().position() + df::Vec3(0.0f, 0.5f, 0.0f);
  const df::Vec3 from = camera->WorldToScreenPoint(playerPos);
  indicator->SetScreenPosition(df::Vec2(from.x, from.y));
  // Only the screen plane counts, so z is zero: from (400, 300) to a target at (700, 700) gives
  // (0.6, 0.8).
  const df::Vec3 dir = df::math::Normalized(df::Vec3(target.screen.x - from.x, target.screen.y - from.y, 0.0f));
  const float a = Utilitiess::GetAngleFromVectorFloat(dir);
  indicator->transform().SetLocalEulerAngles(df::Vec3(0.0f, 0.0f, a));
  // The icon turns back so it stays upright inside the turning marker.
  if (icon) icon->transform().SetLocalEulerAngles(df::Vec3(0.0f, 0.0f, -a));
}
