#include "game/camera/CamSlowMotionDelay.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalVars.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelSession.h"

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
  SetScale(1.0f);
}

void CamSlowMotionDelay::SetScale(float scale) {
  LevelSession* session = LevelSession::Current();
  GameUIManager* hud = session ? session->Hud() : nullptr;
  // Under the pause panel the game stays stopped: the new scale is what resuming restores.
  if (hud && hud->Paused()) {
    hud->SetScaleAfterPause(scale);
    return;
  }
  df::GameTime().timeScale = scale;
}

df::Routine CamSlowMotionDelay::HitStop(float duration) {
  df::Time& time = df::GameTime();
  time.timeScale = slowMotionTimeScale;
  const double startTime = time.realtimeSinceStartup();
  // Real time: a pause does not hold the hit-stop's clock.
  while (time.realtimeSinceStartup() < startTime + duration) co_await df::NextFrame();
  SetScale(1.0f);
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
  SetScale(1.0f);
  if (GlobalVars* g = Globals()) g->slowMotionEffect = false;
}
