#pragma once
// Hooks the input service into the frame: in the first phase of every frame it opens a new
// input frame, feeds the source's events and settles axes and the joystick. It also
// publishes the Input as an engine service. Register it before the interface system, which
// reads this frame's touches in the same phase.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace df {

class InputSystem : public EngineSystem {
 public:
  // `source` may be null: the frame then sees no events.
  InputSystem(Engine& engine, InputSource* source);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  Input input;
  InputSource* source = nullptr;

  void BeginFrame() override;

 private:
  Engine& _engine;
};

// The engine's input service, or nullptr when none is registered.
Input* FindInput();

}  // namespace df
