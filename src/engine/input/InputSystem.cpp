/*
 * Runs an Input at the start of each engine frame and registers it as the service that FindInput
 * looks up.
 */
#include "engine/input/InputSystem.h"

namespace df {

InputSystem::InputSystem(Engine& engine, InputSource* src) : source(src), _engine(engine) {
  _engine.SetService<Input>(&input);
  _engine.AddSystem(*this);
}

InputSystem::~InputSystem() {
  _engine.RemoveSystem(*this);
  // Clears the service only while it still points here, so another registered Input stays.
  if (_engine.GetService<Input>() == &input) _engine.SetService<Input>(nullptr);
}

void InputSystem::BeginFrame() {
  input.BeginFrame();
  if (source) source->Poll(input);
  input.EndFrame();
}

Input* FindInput() { return Engine::HasCurrent() ? Engine::Current().GetService<Input>() : nullptr; }

}  // namespace df
