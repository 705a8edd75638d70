#include "game/hud/CheckPointOffScreenIndicator.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PointingIndicator.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(CheckPointOffScreenIndicator)

void CheckPointOffScreenIndicator::Setup(GamePlayManager* gpm) {
  gamePlayManager = gpm;
  cameraMain = df::Camera::main();
  if (gpm && gpm->_gameUIManager) {
    indicator = gpm->_gameUIManager->checkPointIndicator;
    indicatorIcon = gpm->_gameUIManager->checkPointIndicatorIcon;
  }
  if (indicator) indicator->gameObject().SetActive(false);
}

void CheckPointOffScreenIndicator::Update() {
  if (!cameraMain) cameraMain = df::Camera::main();
  UpdatePointingIndicator(*this, indicator.Get(), indicatorIcon.Get(), gamePlayManager.Get(), cameraMain.Get());
}

void CheckPointOffScreenIndicator::OnDisable() {
  if (indicator) indicator->gameObject().SetActive(false);
}
