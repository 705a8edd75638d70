/*
 * Drives one HUD marker from the grenade's position: Update projects it to the screen, clamps it
 * between two HUD limits and scales it by nearness to the player. Setup must come first, as it
 * supplies the manager without which Update returns early. Update switches the marker on and
 * OnDisable switches it off.
 */
#include "game/hud/EnemyGrenadeIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Utilitiess.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/IndicatorProjection.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(EnemyGrenadeIndicator)

void EnemyGrenadeIndicator::Setup(GamePlayManager* gpm) {
  gamePlayManager = gpm;
  cameraMain = df::Camera::main();
  if (gpm && gpm->Hud()) indicator = gpm->Hud()->enemyGrenadeIndicator;
  if (indicator) indicator->gameObject().SetActive(false);
}

void EnemyGrenadeIndicator::Update() {
  if (!cameraMain) cameraMain = df::Camera::main();
  if (!indicator || !cameraMain || !gamePlayManager) return;
  if (!indicator->gameObject().activeSelf()) indicator->gameObject().SetActive(true);
  const df::Vec3 pos = transform().position();
  df::Vec3 s = ProjectForIndicator(*cameraMain, pos).screen;
  if (GameUIManager* hud = gamePlayManager->Hud()) {
    if (hud->zombieIndicatorDownLeftLimit && hud->zombieIndicatorUpRightLimit) {
      const df::Vec2 lo = hud->zombieIndicatorDownLeftLimit->ScreenPosition();
      const df::Vec2 hi = hud->zombieIndicatorUpRightLimit->ScreenPosition();
      s.x = df::math::Clamp(s.x, lo.x, hi.x);
      s.y = df::math::Clamp(s.y, lo.y, hi.y);
    }
  }
  indicator->SetScreenPosition(df::Vec2(s.x, s.y));
  // Without a player the distance stays at the full range, which gives scale 0.
  float d = kFadeRange;
  if (PlayerController* p = gamePlayManager->Player()) {
    d = Utilitiess::Distance(pos, p->transform().position());
  }
  // At 4 units this is (16 - 4) / 16 = 0.75; beyond 16 it is held at 0.
  const float k = df::math::Clamp01((kFadeRange - d) / kFadeRange);
  indicator->transform().SetLocalScale(df::Vec3(k));
}

void EnemyGrenadeIndicator::OnDisable() {
  if (indicator) indicator->gameObject().SetActive(false);
}
