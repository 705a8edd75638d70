/*
 * Toggles the quit panel on Escape and quits on request. The panel starts hidden, so the first
 * press opens it.
 */
#include "game/core/ExitScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

DF_COMPONENT_IMPL(ExitScript)

void ExitScript::Awake() {
  if (exitPanel) exitPanel->SetActive(false);
}

void ExitScript::Update() {
  // The input service may be absent, in which case no key is read.
  const df::Input* input = df::Engine::Current().GetService<df::Input>();
  if (input && input->GetKeyDown(df::Key::Escape)) OpenClosePanel();
}

void ExitScript::OpenClosePanel() {
  if (exitPanel) exitPanel->SetActive(!exitPanel->activeSelf());
}

void ExitScript::ExitTheGame() { df::Engine::Current().Quit(); }
