// The daily check-in panel of the main menu: one cell per day of an unbroken streak.
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/CheckinDayUI.h"
#include "game/menus/CheckinRules.h"
#include "game/menus/CoinUI.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuUI.h"
#include "game/services/AttributionTracker.h"
#include "game/services/LocalNotificationScript.h"

namespace {

// The application's clock comes first and the system clock serves when there is no such service.
// Both the panel and a claim take their time from here, so the dates they compare share one
// source.
df::LocalDateTime Now() {
  if (df::Application* app = df::Engine::Current().GetService<df::Application>()) return app->Now();
  return df::LocalDateTime::FromTimeT(std::time(nullptr));
}

void SetText(const df::Ref<df::Text>& t, const std::string& s) {
  if (t) t->text = s;
}

// Shared by a fresh claim and by the panel's redraw, so the offer looks the same whichever of them
// shows it.
void OfferDoubling(CheckinDayUI& cell) {
  cell.SetClaim(0.0f, false);
  cell.SetMultiply(1.0f, true);
  if (cell.multiplyBtnX2) cell.multiplyBtnX2->SetActive(true);
}

}  // namespace

void MenuUI::CheckinMenu() {
  globals::Vibrate(HapticKind::SoftImpact);
  if (!checkinMenu) return;
  if (IsOpen(checkinMenu)) {
    checkinMenu->SetTrigger("Out");
    return;
  }
  // The cells are filled before the panel is switched on, so it does not appear with the state of
  // its last visit.
  LoadCheckinMenuItems();
  checkinMenu->gameObject().SetActive(true);
}

// Draws each cell by comparing its index with the record's checkinDay: lower is claimed, equal is
// the day on offer, higher is still to come.
void MenuUI::LoadCheckinMenuItems() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData || !g->gameConfig) return;
  GameDatas& d = *g->gameData;
  const auto& gifts = g->gameConfig->dynamicConfig.checkinDays;
  const df::LocalDateTime now = Now();
  const checkin::Window window =
      checkin::WindowAt(d.checkinDay, d.checkinActivationDate, d.checkinActivationEndDate, now);
  // Has to happen before the day is read below, so that the cells are drawn for the restarted
  // streak.
  if (window == checkin::Window::Broken) d.checkinDay = 0;
  // A broken streak can be claimed as well: it starts again at day 0 without a wait.
  const bool claimable = window != checkin::Window::Waiting;

  const int c = d.checkinDay;
  // Loading repairs the day into the gift list and a claim wraps it there.
  DF_ASSERT(c >= 0 && (gifts.empty() || c < static_cast<int>(gifts.size())));
  for (size_t i = 0; i < checkinDayUis.size(); ++i) {
    CheckinDayUI* cell = checkinDayUis[i].Get();
    if (!cell) continue;
    const int a = static_cast<int>(i);
    if (i < gifts.size()) {
      SetText(cell->coinCountText, std::to_string(gifts[i].coinCount));
      SetText(cell->grenadeCountText, std::to_string(gifts[i].grenadeCount));
    }
    // Each cell starts without a doubling offer; OfferDoubling puts it back on the one cell that
    // still has it.
    cell->SetMultiply(0.0f, false);
    if (cell->multiplyBtnX2) cell->multiplyBtnX2->SetActive(false);
    if (cell->check) cell->check->SetActive(a < c);
    if (a == c) {
      if (claimable) {
        SetText(cell->claimText, "Claim");
        cell->SetClaim(1.0f, true);
      } else {
        SetText(cell->claimText, checkin::Countdown(now, d.checkinActivationDate));
        cell->SetClaim(0.2f, false);
      }
    } else if (a < c) {
      // Only the latest claimed day can be doubled, and only until that has been accepted. With
      // checkinDay at 3, cells 0 and 1 read "Claimed" and cell 2 carries the offer.
      if (a == c - 1 && !d.multiplyOfferAccepted) {
        OfferDoubling(*cell);
      } else {
        SetText(cell->claimText, "Claimed");
        cell->SetClaim(0.2f, false);
      }
    } else {
      // Counts whole days from the day on offer: with checkinDay at 2, cell 4 shows 48 Hrs.
      SetText(cell->claimText, std::to_string(24 * (a - c)) + " Hrs");
      cell->SetClaim(0.2f, false);
    }
  }
}

// Asks the cells and not the record, so the answer is as fresh as the last LoadCheckinMenuItems.
bool MenuUI::CheckinHasGift() const {
  for (const auto& cell : checkinDayUis)
    if (cell && (cell->ClaimLive() || cell->MultiplyLive())) return true;
  return false;
}

void MenuUI::CheckinClaimBtn(int dayInd) {
  GlobalVars* g = Vars();
  if (!g || !g->gameData || !g->gameConfig) return;
  GameDatas& d = *g->gameData;
  const auto& gifts = g->gameConfig->dynamicConfig.checkinDays;
  const int cells = static_cast<int>(checkinDayUis.size());
  // Only the day the panel offers can be claimed: a stale or bound-wrong press pays nothing.
  if (dayInd < 0 || dayInd >= cells || dayInd >= static_cast<int>(gifts.size()) || dayInd != d.checkinDay) return;
  CheckinDayUI* cell = checkinDayUis[static_cast<size_t>(dayInd)].Get();
  if (!cell || !cell->ClaimLive()) return;

  globals::Vibrate(HapticKind::LightImpact);
  // Each claim opens a doubling offer of its own, so the answer given to the previous one is
  // cleared before the panel is redrawn.
  d.multiplyOfferAccepted = false;
  if (cell->check) cell->check->SetActive(true);
  OfferDoubling(*cell);
  const checkinDay& gift = gifts[static_cast<size_t>(dayInd)];
  if (coinUI) coinUI->CoinPlus(gift.coinCount);
  d.grenadeCount += gift.grenadeCount;

  // After the last cell the streak starts over: with 7 cells, claiming index 6 gives 7, which is
  // above 6 and becomes 0.
  d.checkinDay = dayInd + 1;
  if (d.checkinDay > cells - 1) d.checkinDay = 0;
  if (d.checkinDay != 0) {
    const df::LocalDateTime now = Now();
    // The next claim window runs from the first midnight after this claim to the second, which
    // leaves one calendar day to keep the streak.
    d.checkinActivationDate = checkin::MidnightAfter(now, 1);
    d.checkinActivationEndDate = checkin::MidnightAfter(now, 2);
  }
  FillUI();
  // Comes after the day and dates are stored, because it reads them to decide which cell is on
  // offer and which one counts down.
  LoadCheckinMenuItems();
  checkInClaimDay = dayInd;
  // The next gift opens at midnight; the reminder comes a day after the claim.
  if (auto* reminders = df::TheWorld().FindObjectOfType<LocalNotificationScript>()) {
    reminders->SetCheckinNotifications(LocalNotificationScript::kCheckinMinutes, LocalNotificationScript::kCheckinId);
  }
  menuservices::SendAttribution(&AttributionTracker::checkinClaimedToken);
}

void MenuUI::CheckinMultiplyBtn(int dayInd) {
  // Stored before the gate is asked: without a gate the handler is called at once, inside
  // ShowRewarded, and reads this index.
  checkInClaimDay = dayInd;
  globals::Vibrate(HapticKind::LightImpact);
  menuservices::ShowRewarded(gameObject(), "CheckinMultiplyExecute");
}

// Pays the day's gift a second time, which is what doubles it: a gift of 50 coins comes to 100 in
// all. The index is checked again here because the callback arrives apart from the press that set
// it.
void MenuUI::CheckinMultiplyExecute() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData || !g->gameConfig) return;
  GameDatas& d = *g->gameData;
  const auto& gifts = g->gameConfig->dynamicConfig.checkinDays;
  const int dayInd = checkInClaimDay;
  if (dayInd < 0 || dayInd >= static_cast<int>(checkinDayUis.size()) || dayInd >= static_cast<int>(gifts.size()))
    return;
  CheckinDayUI* cell = checkinDayUis[static_cast<size_t>(dayInd)].Get();
  // Once per claim: a second grant (a repeated callback) pays nothing more.
  if (!cell || !cell->MultiplyLive() || d.multiplyOfferAccepted) return;
  // Set before the redraw below, since LoadCheckinMenuItems would otherwise put the offer back on
  // the cell.
  d.multiplyOfferAccepted = true;
  cell->SetMultiply(0.0f, false);
  if (cell->claimBtnCanvas) {
    cell->claimBtnCanvas->alpha = 1.0f;
    cell->claimBtnCanvas->interactable = false;
    cell->claimBtnCanvas->blocksRaycasts = false;
  }
  SetText(cell->claimText, "Claimed");
  const checkinDay& gift = gifts[static_cast<size_t>(dayInd)];
  if (coinUI) coinUI->CoinPlus(gift.coinCount);
  d.grenadeCount += gift.grenadeCount;
  // Both redraws are needed: FillUI shows the new grenade count in the menu, and the other call
  // brings the check-in cells in line with the record.
  FillUI();
  LoadCheckinMenuItems();
}
