#pragma once
// The game's one way to ask for haptic feedback: a preset kind, a transient pulse, or a
// continuous vibration. Whether feedback is on is the facility's own switch, set by the
// settings; this component never looks at the saved flag.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "game/audio/HapticKind.h"

class VibrationController : public df::Component {
  DF_COMPONENT(VibrationController)
 public:
  template <class V> void Fields(V&) {}

  void Vibrate(HapticKind hapticType);
  void Vibrate(float instensity, float sharpness);
  void Vibrate(float instensity, float sharpness, float duration);

  void Awake() override;
  void Update() override;

 private:
  double _nextPadCheck = 0;
};
