// The HUD's answers to play: each intent shows or hides the widgets that stand for it.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/UnlemIndicator.h"

namespace {

void SetShown(const df::Ref<df::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetShown(const df::Ref<df::RectTransform>& rect, bool shown) {
  if (rect) rect->gameObject().SetActive(shown);
}

bool Showing(const df::Ref<df::GameObject>& go) { return go && go->activeSelf(); }

}  // namespace

void GameUIManager::HideStageMarkers() {
  SetShown(checkPointIndicator, false);
  SetShown(ammoIndicator, false);
}

void GameUIManager::RevealLevel() {
  if (blackAnimator) blackAnimator->SetTrigger("OUT");
}

void GameUIManager::ShowOutOfAmmo(bool shown) { SetShown(outOffAmmoWarning, shown); }

bool GameUIManager::OutOfAmmoShown() const { return Showing(outOffAmmoWarning); }

void GameUIManager::ShowUnlem(int colorIndex, df::Transform* head) {
  if (unlemIndicator) unlemIndicator->Show(colorIndex, head);
}

bool GameUIManager::GrenadeHintShown() const { return Showing(handPointerGrenade); }

void GameUIManager::HideGrenadeHint() {
  if (Showing(handPointerGrenade)) handPointerGrenade->SetActive(false);
}

void GameUIManager::HideMovementHint() {
  if (Showing(handPointerMovement)) handPointerMovement->SetActive(false);
}

void GameUIManager::ShowPickAmmoInfo(bool shown) { SetShown(pickAmmoInfo, shown); }

void GameUIManager::ShowApproachTheTarget(bool shown) { SetShown(ApproachTheTargetInfo, shown); }

void GameUIManager::SetFpsControls(bool fps) {
  SetShown(FpsTargetIndicator, fps);
  _fpsAimPlaced = false;
  // Crouching is offered by the ride itself; leaving it takes the button along.
  if (!fps) SetShown(fpsCrouch, false);
  SetShown(defaultTouch, !fps);
  SetShown(fpsTouch, fps);
}

void GameUIManager::HideGrenadeButton() {
  if (GrenadeBtn) GrenadeBtn->gameObject().SetActive(false);
}

bool GameUIManager::GrenadeButtonLocked() const { return GrenadeBtn && !GrenadeBtn->interactable; }

void GameUIManager::SetReloadButtonIdle(bool idle) {
  if (reloadBtnCanvas) reloadBtnCanvas->alpha = idle ? 0.2f : 1.0f;
}

bool GameUIManager::FpsAimPoint(df::Vec3& screenPoint) const {
  if (!FpsTargetIndicator) return false;
  const df::Vec2 p = _fpsAimPlaced ? _fpsAimPoint : FpsTargetIndicator->ScreenPosition();
  screenPoint = df::Vec3(p.x, p.y, 0.0f);
  return true;
}

void GameUIManager::PlaceFpsAimPoint(df::Vec2 screenPoint) {
  if (!FpsTargetIndicator) return;
  FpsTargetIndicator->SetScreenPosition(screenPoint);
  _fpsAimPoint = screenPoint;
  _fpsAimPlaced = true;
}

void GameUIManager::ShowFpsCrouch(bool shown) { SetShown(fpsCrouch, shown); }
