#pragma once
// The on-screen stick of the touch layout. While this component is shown, the input
// service's virtual joystick is live with these settings; it is drawn where the finger went
// down (or, idle, at this object's own rectangle when showIdle is set).
#include <string>
#include "engine/core/ComponentType.h"

namespace df {

class Joystick : public Component {
  DF_COMPONENT(Joystick)
 public:
  float radius = 90.0f;          // canvas units of drag for full deflection
  float deadZone = 0.05f;
  bool leftHand = false;         // the right half of the screen takes the stick
  float maxStartHeight = 1.0f;   // touches above this fraction of the screen do not start it
  float baseSize = 200.0f;       // canvas units
  float knobSize = 90.0f;
  Color baseColor{1.0f, 1.0f, 1.0f, 0.55f};
  Color knobColor{1.0f, 1.0f, 1.0f, 0.9f};
  std::string baseSprite = "joystick_base";
  std::string knobSprite = "joystick_knob";
  bool showIdle = false;
  // A disc under the ring so it reads on snow and sky, a little wider than the base;
  // transparent draws none.
  static constexpr float kBackingScale = 1.08f;
  Color backingColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::string backingSprite = "circle";

  template <class V> void Fields(V& v) {
    v("radius", radius);
    v("deadZone", deadZone);
    v("leftHand", leftHand);
    v("maxStartHeight", maxStartHeight);
    v("baseSize", baseSize);
    v("knobSize", knobSize);
    v("baseColor", baseColor);
    v("knobColor", knobColor);
    v("baseSprite", baseSprite);
    v("knobSprite", knobSprite);
    v("showIdle", showIdle);
    v("backingColor", backingColor);
    v("backingSprite", backingSprite);
  }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace df
