/*
 * Passes haptic requests on to the platform's haptics facility, which Awake initializes and Update
 * refreshes.
 */
#include "game/audio/VibrationController.h"

#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"

DF_COMPONENT_IMPL(VibrationController)

void VibrationController::Awake() { df::Haptics::Get().Initialize(); }

void VibrationController::Update() {
  // Pads plugged in mid-game are picked up within a second.
  double now = df::GameTime().unscaledTime;
  // The limit starts at 0, so the first frame already refreshes. Unscaled time keeps the
  // one-second wait unaffected by slow motion.
  if (now >= _nextPadCheck) {
    _nextPadCheck = now + 1.0;
    df::Haptics::Get().Refresh();
  }
}

void VibrationController::Vibrate(HapticKind hapticType) {
  // Converts by number, so HapticKind and the facility's Preset must keep matching values.
  df::Haptics::Get().PlayPreset(static_cast<df::Haptics::Preset>(static_cast<int>(hapticType)));
}

void VibrationController::Vibrate(float instensity, float sharpness) {
  df::Haptics::Get().PlayTransient(instensity, sharpness);
}

void VibrationController::Vibrate(float instensity, float sharpness, float duration) {
  df::Haptics::Get().PlayContinuous(instensity, sharpness, duration);
}
