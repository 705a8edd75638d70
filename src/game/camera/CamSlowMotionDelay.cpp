#include "game/camera/CamSlowMotionDelay.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalVars.h"

DF_COMPONENT_IMPL(CamSlowMotionDelay)

GlobalVars* CamSlowMotionDelay::Globals() {
  if (!_globalVars) _globalVars = df::TheWorld().FindObjectOfType<GlobalVars>();
  return _globalVars.Get();
}

void CamSlowMotionDelay::StartSlowMotionDelay(float duration) {
  df::Time& time = df::GameTime();
  // Dropped, not queued: something already slows the game, or it is paused.
  if (time.timeScale < 1.0f) return;
  if (GlobalVars* g = Globals(); g && g->slowMotionEffect) return;
  StopAllCoroutines();
  StartCoroutine(HitStop(duration));
}

void CamSlowMotionDelay::SlowMotionEffect(float duration) {
  StopAllCoroutines();
  StartCoroutine(SlowMotion(duration));
}

void CamSlowMotionDelay::EndMotionEffect() {
  StopAllCoroutines();
  if (GlobalVars* g = Globals()) g->slowMotionEffect = false;
  df::GameTime().timeScale = 1.0f;
}

df::Routine CamSlowMotionDelay::HitStop(float duration) {
  df::Time& time = df::GameTime();
  time.timeScale = slowMotionTimeScale;
  const double startTime = time.realtimeSinceStartup();
  // Real time: a pause does not hold the hit-stop's clock.
  while (time.realtimeSinceStartup() < startTime + duration) co_await df::NextFrame();
  time.timeScale = 1.0f;
}

df::Routine CamSlowMotionDelay::SlowMotion(float duration) {
  df::Time& time = df::GameTime();
  if (GlobalVars* g = Globals()) g->slowMotionEffect = true;
  time.timeScale = 0.3f;
  double startTime = time.realtimeSinceStartup();
  for (;;) {
    co_await df::NextFrame();
    if (time.timeScale == 0.0f) {
      // Paused: the whole slow motion runs again once play resumes.
      startTime = time.realtimeSinceStartup();
    } else if (time.timeScale == 1.0f) {
      time.timeScale = 0.3f;
    }
    if (time.realtimeSinceStartup() >= startTime + duration) break;
  }
  time.timeScale = 1.0f;
  if (GlobalVars* g = Globals()) g->slowMotionEffect = false;
}
