#pragma once
// Pumps the SDL event queue into Input: keyboard, mouse (one pointer), touch fingers and
// game controllers (opened as they are attached). Events it does not use (quit, window
// changes) go to `onOtherEvent` so the platform layer sees them without a second pump; a
// platform that pumps itself hands each event to Handle instead. Window resizes set the
// input's screen size (and so the interface's).
#include <functional>
#include <vector>
#include <SDL.h>
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace df {

class SdlInputSource : public InputSource {
 public:
  SdlInputSource() = default;
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  std::function<void(const SDL_Event&)> onOtherEvent;
  // When set, the screen size follows this window's drawable size in pixels.
  SDL_Window* window = nullptr;

  void Poll(Input& input) override;
  // Translates and feeds one event; false when the event is not input.
  bool Handle(const SDL_Event& e, Input& input);

  // The open controller with this instance id (for rumble), or nullptr.
  SDL_GameController* Controller(int instanceId) const;
  SDL_GameController* FirstController() const;

  // SDL scancode to our key; Key::None for keys we do not track.
  static Key KeyFromScancode(SDL_Scancode sc);

 private:
  // Window size in the units SDL reports mouse positions in.
  static glm::vec2 WindowSize(std::uint32_t windowId, const Input& input);
  std::vector<SDL_GameController*> _controllers;
};

}  // namespace df
