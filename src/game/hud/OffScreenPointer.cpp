/*
 * Drives one HUD marker for the object this component sits on. TakeMarker must supply the marker
 * first; Update then hands the shared state to UpdatePointingIndicator, and disabling the
 * component hides the marker.
 */
#include "game/hud/OffScreenPointer.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/PointingIndicator.h"
#include "game/level/GamePlayManager.h"

void OffScreenPointer::TakeMarker(GamePlayManager* gpm, const df::Ref<df::RectTransform>* marker,
                                  const df::Ref<df::RectTransform>* icon) {
  gamePlayManager = gpm;
  cameraMain = df::Camera::main();
  if (marker) indicator = *marker;
  if (icon) indicatorIcon = *icon;
  if (indicator) indicator->gameObject().SetActive(false);
}

void OffScreenPointer::Update() {
  // Looks the main camera up again whenever the reference is empty, for instance if none existed
  // at TakeMarker.
  if (!cameraMain) cameraMain = df::Camera::main();
  UpdatePointingIndicator(*this, indicator.Get(), indicatorIcon.Get(), gamePlayManager.Get(), cameraMain.Get());
}

void OffScreenPointer::OnDisable() {
  if (indicator) indicator->gameObject().SetActive(false);
}
