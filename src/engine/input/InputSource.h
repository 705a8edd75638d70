#pragma once
// Where a frame's input events come from: the SDL event queue in the window build, a
// script of synthetic events in headless runs, tests and bots.
namespace df {

class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Feeds every event that arrived since the last call; called between
  // Input::BeginFrame and Input::EndFrame.
  virtual void Poll(Input& input) = 0;
};

}  // namespace df
