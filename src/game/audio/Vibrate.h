/*
 * Declares the component that scripted events call for haptics, either with a kind passed by the
 * event or with the kind stored on the object.
 */
#pragma once
// Lets a scene object (a scripted event) ask for a preset haptic kind.
#include "game/audio/VibrationController.h"

class Vibrate : public df::Component {
  DF_COMPONENT(Vibrate)
 public:
  HapticKind myHapticType = HapticKind::SoftImpact;
  df::Ref<VibrationController> vibrationController;

  template <class V> void Fields(V& v) {
    v("myHapticType", myHapticType);
    v("vibrationController", vibrationController);
  }
  template <class V> void Handlers(V& v) {
    // The event name maps to the int version, which converts the number to a HapticKind before
    // calling VibrateMe.
    v("VibrateMe", &Vibrate::VibrateMeIndex);
    v("VibrateMyHapticType", &Vibrate::VibrateMyHapticType);
  }

  void SetupV(VibrationController* vc) { vibrationController = vc; }
  void VibrateMe(HapticKind hapticType);
  void VibrateMyHapticType();

 private:
  void VibrateMeIndex(int kind) { VibrateMe(static_cast<HapticKind>(kind)); }
  VibrationController* Controller();
};
