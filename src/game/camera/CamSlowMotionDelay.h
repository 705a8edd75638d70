#pragma once
// The level's time-scale controller: short real-time hit-stops and the longer scripted slow
// motion of stage events. Only one of its routines runs at a time.
#include "engine/core/Component.h"

class GlobalVars;

class CamSlowMotionDelay : public df::Component {
  DF_COMPONENT(CamSlowMotionDelay)
 public:
  float slowMotionTimeScale = 0.2f;
  df::Ref<GlobalVars> _globalVars;

  template <class V> void Fields(V& v) {
    v("slowMotionTimeScale", slowMotionTimeScale);
    v("_globalVars", _globalVars);
  }
  template <class V> void Handlers(V& v) {
    v("StartSlowMotionDelay", &CamSlowMotionDelay::StartSlowMotionDelay);
    v("SlowMotionEffect", &CamSlowMotionDelay::SlowMotionEffect);
    v("EndMotionEffect", &CamSlowMotionDelay::EndMotionEffect);
  }

  void StartSlowMotionDelay(float duration);
  void SlowMotionEffect(float duration);
  void EndMotionEffect();

 private:
  GlobalVars* Globals();
  // Sets the time scale, or while the game is paused the one resuming gives back.
  void SetScale(float scale);
  df::Routine HitStop(float duration);
  df::Routine SlowMotion(float duration);
};
