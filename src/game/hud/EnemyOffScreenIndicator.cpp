/*
 * Keeps a pooled HUD marker on an enemy that is outside the view and works out whether the enemy
 * is inside the shooting borders. Start takes the first marker, OnDisable releases it and OnEnable
 * takes one again, so a resting enemy holds none. Update projects the enemy once and uses the
 * result for both the border test and the marker.
 */
#include "game/hud/EnemyOffScreenIndicator.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/core/Utilitiess.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/IndicatorProjection.h"
#include "game/hud/MarkerPool.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"

DF_COMPONENT_IMPL(EnemyOffScreenIndicator)

void EnemyOffScreenIndicator::Start() {
  gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  enemyController = GetComponent<EnemyController>();
  cameraMain = df::Camera::main();
  isInShootingscreen = true;
  GamePlayManager* gpm = gamePlayManager.Get();
  if (!gpm) return;
  GameUIManager* hud = gpm->Hud();
  df::RectTransform* holder = hud ? hud->enemyIndicatorHolder.Get() : nullptr;
  df::GameObject* marker = TakeMarker(gpm->EnemyIndicators(), "EnemyIndicator", holder);
  if (!marker) return;
  indicator = marker->GetComponent<df::RectTransform>();
  animator = marker->GetComponent<df::UiAnimator>();
}

void EnemyOffScreenIndicator::Update() {
  GamePlayManager* gpm = gamePlayManager.Get();
  PlayerController* player = gpm ? gpm->Player() : nullptr;
  EnemyController* enemy = enemyController.Get();
  // Only first-person and stealth play use it; otherwise everything keeps its last value.
  if (!player || !enemy || !(player->fpsMode || player->stealthMode)) return;
  // The camera is looked up again here in case Start ran before there was one or it has gone
  // since.
  if (!cameraMain) cameraMain = df::Camera::main();
  if (!cameraMain) return;
  const df::Vec3 pos = transform().position();
  const IndicatorProjection p = ProjectForIndicator(*cameraMain, pos);
  GameUIManager* hud = gpm->Hud();

  if (player->fpsMode) {
    // First-person play does not use the borders, so the enemy always counts as inside.
    isInShootingscreen = true;
  } else if (hud && hud->topLeftBorder && hud->bottomRightBorder) {
    const df::Vec2 a = hud->topLeftBorder->ScreenPosition();
    const df::Vec2 b = hud->bottomRightBorder->ScreenPosition();
    // Min and max let the two border corners be given in either order. Points exactly on a border
    // count as outside.
    isInShootingscreen = p.screen.x > std::min(a.x, b.x) && p.screen.x < std::max(a.x, b.x) &&
                         p.screen.y > std::min(a.y, b.y) && p.screen.y < std::max(a.y, b.y);
  }

  // The border result is set above this line, so it stays up to date even for an enemy without a
  // marker.
  if (!indicator) return;
  df::GameObject& marker = indicator->gameObject();
  bool show = !p.onScreen;
  // In first person an off-screen enemy is marked only once it has started shooting; in stealth
  // play being off screen is enough.
  if (player->fpsMode) show = show && enemy->_shooting && enemy->_shooting->_shootStarted;
  if (!show) {
    if (marker.activeSelf()) marker.SetActive(false);
    return;
  }
  if (!marker.activeSelf()) marker.SetActive(true);
  const df::Vec2 s = ClampToLimits(df::Vec2(p.screen.x, p.screen.y), hud ? hud->zombieIndicatorDownLeftLimit.Get() : nullptr,
                                   hud ? hud->zombieIndicatorUpRightLimit.Get() : nullptr);
  indicator->SetScreenPosition(s);
  if (!player->fpsMode) {
    // A see range of 10 gives 24 units; an enemy 6 units away then gets scale (24 - 6) / 24 =
    // 0.75, and one at 24 or more gets 0. A zero range would divide by zero, hence the check.
    distance = enemy->_targetSeeRange * 2.4f;
    const float d = Utilitiess::Distance(pos, player->transform().position());
    const float k = distance > 0.0f ? df::math::Clamp01((distance - d) / distance) : 0.0f;
    indicator->transform().SetLocalScale(df::Vec3(k));
    if (animator) animator->SetBool("Delay", true);
  }
}

void EnemyOffScreenIndicator::OnDisable() {
  if (indicator) ReleaseMarker(&indicator->gameObject());
}

void EnemyOffScreenIndicator::OnEnable() {
  GamePlayManager* gpm = gamePlayManager.Get();
  if (!gpm) return;  // not started yet: Start takes the first marker
  GameUIManager* hud = gpm->Hud();
  df::RectTransform* holder = hud ? hud->enemyIndicatorHolder.Get() : nullptr;
  df::GameObject* marker = RetakeMarker(indicator, gpm->EnemyIndicators(), "EnemyIndicator", holder);
  if (!marker) return;
  // Fetched again because the marker now held may be a different object from the one before the
  // rest.
  animator = marker->GetComponent<df::UiAnimator>();
}
