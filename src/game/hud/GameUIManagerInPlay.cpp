// The HUD's answers to play: each intent shows or hides the widgets that stand for it.
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/HitCue.h"
#include "game/hud/UnlemIndicator.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"

namespace {

// An unassigned widget is skipped, so a HUD without it accepts the same calls.
void SetShown(const df::Ref<df::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetShown(const df::Ref<df::RectTransform>& rect, bool shown) {
  if (rect) rect->gameObject().SetActive(shown);
}

// Reads the object's own active flag; a missing widget counts as hidden.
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

// Null means this HUD has no such widget, and callers skip it. Each value is also an index into
// _heldShown, so a new control needs a case here and a place before Count, which sizes that array.
df::GameObject* GameUIManager::ControlObject(Control c) const {
  switch (c) {
    case Control::MoveStick: return defaultTouch.Get();
    case Control::AimStick: return fpsTouch.Get();
    case Control::Crosshair: return FpsTargetIndicator ? &FpsTargetIndicator->gameObject() : nullptr;
    case Control::FpsCrouch: return fpsCrouch.Get();
    case Control::Reload: return reloadBtnCanvas ? &reloadBtnCanvas->gameObject() : nullptr;
    case Control::MovementHint: return handPointerMovement.Get();
    case Control::GrenadeHint: return handPointerGrenade.Get();
    case Control::PickAmmoHint: return pickAmmoInfo.Get();
    case Control::ApproachHint: return ApproachTheTargetInfo.Get();
    case Control::Count: break;
  }
  return nullptr;
}

// During a cut scene the request is only recorded in _heldShown, and SetCutSceneControls(false)
// applies the last one recorded. Otherwise it takes effect at once.
void GameUIManager::ShowControl(Control c, bool shown) {
  df::GameObject* go = ControlObject(c);
  if (!go) return;
  if (_cutScene) {
    _heldShown[static_cast<size_t>(c)] = shown;
  } else {
    go->SetActive(shown);
  }
}

// Answers with what play asked for, not with what is visible: a hint held back by a cut scene
// still counts as shown.
bool GameUIManager::ControlShown(Control c) const {
  const df::GameObject* go = ControlObject(c);
  if (!go) return false;
  return _cutScene ? _heldShown[static_cast<size_t>(c)] : go->activeSelf();
}

void GameUIManager::SetCutSceneControls(bool cutScene) {
  // A repeated start would save the already hidden widgets as hidden, and the end would then bring
  // none of them back.
  if (cutScene == _cutScene) return;
  for (size_t i = 0; i < _heldShown.size(); ++i) {
    df::GameObject* go = ControlObject(static_cast<Control>(i));
    if (!go) continue;
    if (cutScene) {
      _heldShown[i] = go->activeSelf();
      go->SetActive(false);
    } else {
      // Sets the object directly, since ShowControl would only record the value while _cutScene is
      // still true.
      go->SetActive(_heldShown[i]);
    }
  }
  _cutScene = cutScene;
}

bool GameUIManager::GrenadeHintShown() const { return ControlShown(Control::GrenadeHint); }

void GameUIManager::HideGrenadeHint() { ShowControl(Control::GrenadeHint, false); }

void GameUIManager::HideMovementHint() { ShowControl(Control::MovementHint, false); }

void GameUIManager::ShowPickAmmoInfo(bool shown) { ShowControl(Control::PickAmmoHint, shown); }

void GameUIManager::ShowApproachTheTarget(bool shown) { ShowControl(Control::ApproachHint, shown); }

void GameUIManager::SetFpsControls(bool fps) {
  ShowControl(Control::Crosshair, fps);
  // Drops the remembered crosshair point, so FpsAimPoint reads the widget's own position until
  // PlaceFpsAimPoint is called again.
  _fpsAimPlaced = false;
  // Crouching is offered by the ride itself; leaving it takes the button along.
  if (!fps) ShowControl(Control::FpsCrouch, false);
  ShowControl(Control::MoveStick, !fps);
  ShowControl(Control::AimStick, fps);
}

// The grenade button isn't among the held controls, so this acts at once even in a cut scene,
// whose end doesn't bring it back.
void GameUIManager::HideGrenadeButton() {
  if (GrenadeBtn) GrenadeBtn->gameObject().SetActive(false);
}

bool GameUIManager::GrenadeButtonLocked() const { return GrenadeBtn && !GrenadeBtn->interactable; }

void GameUIManager::SetReloadButtonIdle(bool idle) {
  // Changes opacity only; whether the button is shown stays with Control::Reload, so the two don't
  // disturb each other.
  if (reloadBtnCanvas) reloadBtnCanvas->alpha = idle ? 0.2f : 1.0f;
}

bool GameUIManager::FpsAimPoint(df::Vec3& screenPoint) const {
  if (!FpsTargetIndicator) return false;
  const df::Vec2 p = _fpsAimPlaced ? _fpsAimPoint : FpsTargetIndicator->ScreenPosition();
  screenPoint = df::Vec3(p.x, p.y, 0.0f);
  return true;
}

void GameUIManager::SetPlayerHealth(float health) {
  // Health is read on a scale of 0 to 100: 45 fills 0.45 of the bar, and values outside the scale
  // clamp to empty or full.
  if (healthFill) healthFill->fillAmount = df::math::Clamp(health / 100.0f, 0.0f, 1.0f);
}

void GameUIManager::ShowHitFrom(const df::Vec3& source) {
  PlayerController* player = gamePlayManager ? gamePlayManager->Player() : nullptr;
  if (!hitDirectionCue || !player) return;
  // Straight up on the cue means where the camera looks; the player's own facing stands in when
  // there is no camera transform.
  const df::Vec3 forward = player->_mainCameraTransform ? player->_mainCameraTransform->transform().forward()
                                                        : player->transform().forward();
  const float angle = HitCueAngle(forward, player->transform().position(), source);
  // HitCueAngle counts clockwise while a positive turn about z runs counter-clockwise, hence the
  // minus.
  hitDirectionCue->transform().SetLocalEulerAngles(df::Vec3(0.0f, 0.0f, -angle));
  hitDirectionCue->alpha = 1.0f;
  _hitCueLeft = kHitCueSeconds;
}

void GameUIManager::Update() {
  if (_hitCueLeft <= 0.0f || !hitDirectionCue) return;
  // Real time: a hit starts a slow motion, and the cue should not hang on through it.
  _hitCueLeft -= df::Engine::Current().time.unscaledDeltaTime;
  // Fades linearly: with 0.45 of the 0.9 seconds left, alpha is 0.5. The frame that takes the
  // timer past zero still writes 0, and after that the early return leaves the cue alone.
  hitDirectionCue->alpha = df::math::Clamp(_hitCueLeft / kHitCueSeconds, 0.0f, 1.0f);
}

void GameUIManager::PlaceFpsAimPoint(df::Vec2 screenPoint) {
  if (!FpsTargetIndicator) return;
  FpsTargetIndicator->SetScreenPosition(screenPoint);
  _fpsAimPoint = screenPoint;
  _fpsAimPlaced = true;
}

void GameUIManager::ShowFpsCrouch(bool shown) { ShowControl(Control::FpsCrouch, shown); }
