#pragma once
// Flickering (blink) and flame-like lights.
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

class LightScript : public df::Component {
  DF_COMPONENT(LightScript)
 public:
  df::Ref<df::Light> _light;
  bool blink = false;
  bool flame = false;
  float defaultInst = 1.0f;

  template <class V> void Fields(V& v) {
    v("blink", blink);
    v("flame", flame);
  }
  template <class V> void Handlers(V& v) {
    v("FlameLight", &LightScript::FlameLight);
    v("BlinkLight", &LightScript::BlinkLight);
  }

  void Awake() override;
  void FlameLight();
  void BlinkLight();

 private:
  // Flicker is decoration: it draws from its own generator, never the game's seeded one.
  df::Random _flicker;
};
