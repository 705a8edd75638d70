#include "game/hud/PickPointerIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(PickPointerIndicator)

void PickPointerIndicator::Awake() { indicatorIcon = GetComponent<df::RectTransform>(); }

void PickPointerIndicator::Update() {
  if (!_gamePlayManager) _gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  GamePlayManager* gpm = _gamePlayManager.Get();
  df::Camera* cam = df::Camera::main();
  if (!gpm || !gpm->_ammo || !cam || !indicatorIcon) return;
  const df::Vec3 s = cam->WorldToScreenPoint(gpm->_ammo->transform().position() + df::Vec3(1.0f, 0.0f, 0.0f));
  indicatorIcon->SetScreenPosition(df::Vec2(s.x, s.y));
}
