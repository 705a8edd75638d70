#include "game/hud/AmmoOffScreenIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PointingIndicator.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(AmmoOffScreenIndicator)

void AmmoOffScreenIndicator::Setup(GamePlayManager* gpm) {
  gamePlayManager = gpm;
  cameraMain = df::Camera::main();
  if (gpm && gpm->_gameUIManager) {
    indicator = gpm->_gameUIManager->ammoIndicator;
    indicatorIcon = gpm->_gameUIManager->ammoIndicatorIcon;
  }
  if (indicator) indicator->gameObject().SetActive(false);
}

void AmmoOffScreenIndicator::Update() {
  if (!cameraMain) cameraMain = df::Camera::main();
  UpdatePointingIndicator(*this, indicator.Get(), indicatorIcon.Get(), gamePlayManager.Get(), cameraMain.Get());
}

void AmmoOffScreenIndicator::OnDisable() {
  if (indicator) indicator->gameObject().SetActive(false);
}
