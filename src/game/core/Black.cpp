/*
 * Drives the fader and loads scenes. BlackIn stores the scene name and starts the animation, whose
 * event calls GotoScene; OpenScene skips the fade. Both routes load whatever sceneName holds.
 */
#include "game/core/Black.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"

DF_COMPONENT_IMPL(Black)

df::GameObject* Black::FaderObject() {
  // Without an animator, this component's own object serves as the fader.
  return blackAnimator ? &blackAnimator->gameObject() : &gameObject();
}

void Black::BlackIn(const std::string& scene) {
  FaderObject()->SetActive(true);
  sceneName = scene;
  if (blackAnimator) blackAnimator->SetTrigger("IN");
}

void Black::BlackOut() {
  FaderObject()->SetActive(true);
  if (blackAnimator) blackAnimator->SetTrigger("OUT");
}

void Black::BlackDef() { FaderObject()->SetActive(true); }

void Black::OpenScene(const std::string& scene) {
  sceneName = scene;
  StartCoroutine(LoadRoutine());
}

void Black::GotoScene() { StartCoroutine(LoadRoutine()); }

df::Routine Black::LoadRoutine() {
  co_await df::NextFrame();
  // The name is read one frame after the request, so a later change within that frame wins.
  auto op = df::Engine::Current().scenes.LoadSceneAsync(sceneName);
  op->allowSceneActivation = true;
  // A failed load keeps the fader as it is; nothing else is done about it.
  while (!op->isDone() && op->error().empty()) co_await df::NextFrame();
}
