/*
 * Forwards haptic requests to the scene's VibrationController, which is searched for when none is
 * assigned; with none in the scene, a request does nothing.
 */
#include "game/audio/Vibrate.h"

#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(Vibrate)

VibrationController* Vibrate::Controller() {
  if (!vibrationController) vibrationController = df::TheWorld().FindObjectOfType<VibrationController>();
  return vibrationController.Get();
}

void Vibrate::VibrateMe(HapticKind hapticType) {
  if (VibrationController* vc = Controller()) vc->Vibrate(hapticType);
}

void Vibrate::VibrateMyHapticType() {
  if (VibrationController* vc = Controller()) vc->Vibrate(myHapticType);
}
