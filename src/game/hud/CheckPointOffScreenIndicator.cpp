/*
 * Gives the shared pointer code the HUD's checkpoint marker and icon, or nulls when there is no
 * manager or HUD.
 */
#include "game/hud/CheckPointOffScreenIndicator.h"

#include "engine/core/ComponentType.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(CheckPointOffScreenIndicator)

void CheckPointOffScreenIndicator::Setup(GamePlayManager* gpm) {
  GameUIManager* hud = gpm ? gpm->Hud() : nullptr;
  TakeMarker(gpm, hud ? &hud->checkPointIndicator : nullptr, hud ? &hud->checkPointIndicatorIcon : nullptr);
}
