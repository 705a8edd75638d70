#pragma once
// The settings' sound switch: the saved flag, its look and the master volume.
#include <vector>

#include "engine/core/Component.h"

class GlobalVars;
class MakeNoise;

class SoundBtn : public df::Component {
  DF_COMPONENT(SoundBtn)
 public:
  std::vector<df::Ref<df::GameObject>> soundOnOff;  // 0 = "on" look, 1 = "off" look
  df::Ref<GlobalVars> globalVars;
  df::Ref<MakeNoise> makeNoise;

  template <class V> void Fields(V& v) { v("soundOnOff", soundOnOff); }
  template <class V> void Handlers(V& v) { v("SoundOnOFF", &SoundBtn::SoundOnOFF); }

  void OnEnable() override;
  void SoundOnOFF();
  void Refresh();
};
