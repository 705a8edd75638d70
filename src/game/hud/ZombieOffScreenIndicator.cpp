/*
 * Each frame this projects the zombie's position and either hides its marker or clamps it to the
 * HUD's limits and sizes it by distance. Start and OnEnable take a marker from the manager's
 * shared pool and OnDisable gives it back. Without a marker, Update does nothing.
 */
#include "game/hud/ZombieOffScreenIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/IndicatorProjection.h"
#include "game/hud/MarkerPool.h"
#include "game/level/GamePlayManager.h"
#include "game/zombies/ZombieController.h"

DF_COMPONENT_IMPL(ZombieOffScreenIndicator)

void ZombieOffScreenIndicator::Start() {
  gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  zombieController = GetComponent<ZombieController>();
  cameraMain = df::Camera::main();
  GamePlayManager* gpm = gamePlayManager.Get();
  if (!gpm) return;
  GameUIManager* hud = gpm->Hud();
  df::RectTransform* holder = hud ? hud->zombieIndicatorHolder.Get() : nullptr;
  df::GameObject* marker = TakeMarker(gpm->ZombieIndicators(), "ZombieIndicator", holder);
  if (!marker) return;
  indicator = marker->GetComponent<df::RectTransform>();
  indicatorCanvasGrp = marker->GetComponent<df::CanvasGroup>();
}

void ZombieOffScreenIndicator::Update() {
  if (!indicator) return;
  // The camera is looked up again whenever the stored reference is empty.
  if (!cameraMain) cameraMain = df::Camera::main();
  ZombieController* zombie = zombieController.Get();
  df::GameObject& marker = indicator->gameObject();
  if (!cameraMain || !zombie) return;
  const IndicatorProjection p = ProjectForIndicator(*cameraMain, transform().position());
  // Being off screen is not enough: a zombie in another state than Following shows no marker.
  if (p.onScreen || zombie->_zombieState != ZombieState::Following) {
    if (marker.activeSelf()) marker.SetActive(false);
    return;
  }
  if (!marker.activeSelf()) marker.SetActive(true);
  GameUIManager* hud = gamePlayManager ? gamePlayManager->Hud() : nullptr;
  const df::Vec2 s = ClampToLimits(df::Vec2(p.screen.x, p.screen.y), hud ? hud->zombieIndicatorDownLeftLimit.Get() : nullptr,
                                   hud ? hud->zombieIndicatorUpRightLimit.Get() : nullptr);
  indicator->SetScreenPosition(s);
  // With distance 10, a zombie 8 away gets scale 0.2 and alpha 0.4; at 4 away it gets 0.6 and full
  // alpha. Beyond distance, or with distance not above zero, the scale is 0.
  const float k = distance > 0.0f ? df::math::Clamp01((distance - zombie->_targetDistance) / distance) : 0.0f;
  indicator->transform().SetLocalScale(df::Vec3(k));
  // Fully opaque from halfway in.
  if (indicatorCanvasGrp) indicatorCanvasGrp->alpha = df::math::Clamp01(2.0f * k);
}

void ZombieOffScreenIndicator::OnDisable() {
  // The reference is kept after the release, because OnEnable passes it to RetakeMarker.
  if (indicator) ReleaseMarker(&indicator->gameObject());
}

void ZombieOffScreenIndicator::OnEnable() {
  GamePlayManager* gpm = gamePlayManager.Get();
  if (!gpm) return;  // not started yet: Start takes the first marker
  GameUIManager* hud = gpm->Hud();
  df::RectTransform* holder = hud ? hud->zombieIndicatorHolder.Get() : nullptr;
  df::GameObject* marker = RetakeMarker(indicator, gpm->ZombieIndicators(), "ZombieIndicator", holder);
  if (!marker) return;
  // The marker may be a different one now, so its canvas group is fetched again.
  indicatorCanvasGrp = marker->GetComponent<df::CanvasGroup>();
}
