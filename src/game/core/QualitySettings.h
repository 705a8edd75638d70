#pragma once
// Applies the quality index: label colours in the settings panel, the render pipeline of the
// scene, and the texture mip limit. On a software rasteriser's first run it also times the
// first level's frames and steps the quality down while they miss 60 frames per second.
#include <chrono>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "game/core/FrameTimeCheck.h"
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

  void Update() override;
  // Times the level's frames from the next level start on (see the header comment). Armed
  // by the first level start of a first run on a software rasteriser; a quality the player
  // picks ends it.
  void WatchFrameTimes() { _watchFrameTimes = true; }
  bool watchingFrameTimes() const { return _watchFrameTimes; }
  // One frame's wall time during play; Update feeds it from the clock, tests directly.
  void OnFrameTime(double seconds);

  // The texture mip limit for a quality index: 2, 1, 0.
  static int MipLimitFor(int qualityInd) { return 2 - qualityInd; }

 private:
  bool _firstLevelSeen = false;
  bool _watchFrameTimes = false;
  bool _inLevel = false;
  FrameTimeCheck _frameTimes;
  bool _haveLastFrame = false;
  std::chrono::steady_clock::time_point _lastFrame;
};
