/*
 * Schedules Go by name through Invoke when the component starts; Go then passes sceneName to the
 * fader or, with none set, loads the scene directly.
 */
#include "game/core/SceneTimer.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/Black.h"
#include "game/core/GlobalVars.h"

DF_COMPONENT_IMPL(SceneTimer)

void SceneTimer::Start() { Invoke("Go", delay); }

void SceneTimer::Go() {
  GlobalVars* g = df::TheWorld().FindObjectOfType<GlobalVars>(true);
  if (g && g->black) {
    g->black->BlackIn(sceneName);
  } else {
    df::Engine::Current().scenes.LoadSceneAsync(sceneName);
  }
}
