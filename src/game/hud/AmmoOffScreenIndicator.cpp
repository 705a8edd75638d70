/*
 * Gives the shared pointer code the HUD's ammunition marker and icon, or nulls when there is no
 * manager or HUD.
 */
#include "game/hud/AmmoOffScreenIndicator.h"

#include "engine/core/ComponentType.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(AmmoOffScreenIndicator)

void AmmoOffScreenIndicator::Setup(GamePlayManager* gpm) {
  GameUIManager* hud = gpm ? gpm->Hud() : nullptr;
  TakeMarker(gpm, hud ? &hud->ammoIndicator : nullptr, hud ? &hud->ammoIndicatorIcon : nullptr);
}
