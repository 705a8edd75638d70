/*
 * Sets and reads the two buttons through their canvas groups, which hold the live state
 * themselves; no copy is kept here.
 */
#include "game/menus/CheckinDayUI.h"

#include "engine/core/ComponentType.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

DF_COMPONENT_IMPL(CheckinDayUI)

namespace {
// Both flags change together, so a button that is not live does not block touches either.
void Set(df::CanvasGroup* g, float alpha, bool live) {
  if (!g) return;
  g->alpha = alpha;
  g->interactable = live;
  g->blocksRaycasts = live;
}
}  // namespace

void CheckinDayUI::SetClaim(float alpha, bool live) { Set(claimBtnCanvas.Get(), alpha, live); }
void CheckinDayUI::SetMultiply(float alpha, bool live) { Set(multiplyBtnCanvas.Get(), alpha, live); }
bool CheckinDayUI::ClaimLive() const { return claimBtnCanvas && claimBtnCanvas->interactable; }
bool CheckinDayUI::MultiplyLive() const { return multiplyBtnCanvas && multiplyBtnCanvas->interactable; }
