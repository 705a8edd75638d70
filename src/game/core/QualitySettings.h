#pragma once
// Applies the quality index: label colours in the settings panel, the render pipeline of the
// scene, and the texture mip limit.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "game/core/GameEnums.h"

namespace df {
class Text;
}
class GlobalVars;

class QualitySettings : public df::Component {
  DF_COMPONENT(QualitySettings)
 public:
  df::Ref<GlobalVars> globalVars;
  std::vector<df::Ref<df::Text>> qualityTexts;
  std::vector<df::Color> qualityTextColors;

  template <class V> void Fields(V& v) {
    v("globalVars", globalVars);
    v("qualityTexts", qualityTexts);
    v("qualityTextColors", qualityTextColors);
  }
  template <class V> void Handlers(V& v) { v("ChangeQuality", &QualitySettings::ChangeQuality); }

  void SetQuality(SceneNames scene);
  void ChangeQuality(int ind);

  // The texture mip limit for a quality index: 2, 1, 0.
  static int MipLimitFor(int qualityInd) { return 2 - qualityInd; }
};
