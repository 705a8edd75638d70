/*
 * Shows and changes coinCount in the shared game data. A change is written there first and the
 * text is then redrawn from it, so the label holds no balance of its own.
 */
#include "game/menus/CoinUI.h"

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/FeedbackMenu.h"

DF_COMPONENT_IMPL(CoinUI)

GlobalVars* CoinUI::Vars() {
  if (!globalVars) globalVars = globals::Vars();
  return globalVars.Get();
}

void CoinUI::OnEnable() { FillUI(); }

void CoinUI::FillUI() {
  GlobalVars* g = Vars();
  // Without a label only the display is skipped; a payment or gift still counts.
  if (!g || !g->gameData || !coinCountText) return;
  coinCountText->text = std::to_string(g->gameData->coinCount);
}

void CoinUI::CoinPlus(int count) {
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return;
  g->gameData->coinCount += count;
  if (coinAnimator) coinAnimator->SetTrigger("Plus");
  FillUI();
}

bool CoinUI::CheckWeHaveEnoughCoin(int price) {
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return false;
  int& balance = g->gameData->coinCount;
  // A balance equal to the price is enough and ends at 0.
  if (balance < price) return false;
  // A price of 0 succeeds with no animation or redraw.
  if (price != 0) {
    balance -= price;
    if (coinAnimator) coinAnimator->SetTrigger("Min");
    FillUI();
  }
  return true;
}
