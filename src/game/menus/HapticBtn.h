#pragma once
// The settings' haptics switch: the saved flag, its look and the haptic facility's switch.
#include <vector>

#include "engine/core/Component.h"

class GlobalVars;
class MakeNoise;

class HapticBtn : public df::Component {
  DF_COMPONENT(HapticBtn)
 public:
  std::vector<df::Ref<df::GameObject>> hapticOnOff;  // 0 = "on" look, 1 = "off" look
  df::Ref<GlobalVars> globalVars;
  df::Ref<MakeNoise> makeNoise;

  template <class V> void Fields(V& v) { v("hapticOnOff", hapticOnOff); }
  template <class V> void Handlers(V& v) { v("HapticOnOFF", &HapticBtn::HapticOnOFF); }

  void OnEnable() override;
  void HapticOnOFF();
  void Refresh();
};
