#pragma once
// The input service. Each frame: BeginFrame(), feed events (Feed, or an InputSource's
// Poll), EndFrame(). Edge tests (GetKeyDown, GetButtonDown, touch phases) describe what
// happened between the last BeginFrame and EndFrame, so they hold for exactly one frame.
//
// Axes "Horizontal" and "Vertical" sum the keyboard (WASD, arrows), the virtual joystick
// and the gamepads' left sticks and d-pads, clamped to -1..1. Gamepad buttons are bound to names:
// a key name ("Escape") presses that key, any other name ("grenade") is a virtual button
// the HUD tests with GetButtonDown.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <glm/glm.hpp>
#include "engine/input/Gamepad.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/input/VirtualJoystick.h"

namespace df {

struct PadBinding {
  PadButton button;
  std::string target;  // a Key name, or a virtual button name
};

class Input {
 public:
  static constexpr int kMaxTouches = 16;
  static constexpr int kMaxPads = 4;
  static constexpr int kMaxVirtualButtons = 16;

  Input();

  // Screen size in pixels; used for the joystick's half of the screen.
  void SetScreenSize(glm::vec2 pixels) { _screen = pixels; }
  glm::vec2 screenSize() const { return _screen; }

  // Bindings of gamepad buttons; the defaults map Y, X, Start to "grenade", "reload",
  // "pause", Back and B to Escape (the back key), A to Return and the d-pad to the arrow keys
  // (the interface's focus moves and presses with them).
  void SetPadBindings(std::vector<PadBinding> bindings);
  const std::vector<PadBinding>& padBindings() const { return _padBindings; }

  // Asked once per touch when it begins: true when the UI under it blocks the touch, so
  // the joystick does not take it.
  void SetTouchBlocker(std::function<bool(glm::vec2)> blocker) { _blocker = std::move(blocker); }

  void BeginFrame();
  void Feed(const InputEvent& e);
  void EndFrame();
  // For code outside the frame's source (a bot steering the stick in a windowed run): the
  // event is fed at the start of the next frame, so its edges are not lost.
  void Queue(const InputEvent& e) { _queued.push_back(e); }
  // Sees every event as it is fed, from any source or the queue (input recording).
  std::function<void(const InputEvent&)> onFeed;

  // Keys.
  bool GetKey(Key k) const;
  bool GetKeyDown(Key k) const;
  bool GetKeyUp(Key k) const;
  // Takes this frame's press of a key away from everything that asks after this call.
  void ConsumeKeyDown(Key k);
  // Virtual buttons by name; a key name tests that key.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // "Horizontal" or "Vertical"; 0 for any other name.
  float GetAxis(std::string_view name) const;

  // Touches (the mouse's left button is one of them).
  int touchCount() const { return _touchCount; }
  Touch GetTouch(int i) const;
  glm::vec2 mousePosition() const { return _mouse; }

  VirtualJoystick& joystick() { return _joystick; }
  const VirtualJoystick& joystick() const { return _joystick; }

  int padCount() const;
  glm::vec2 padStick() const { return _padStick; }  // combined left stick, +y up
  float padDeadZone = 0.2f;

  // Drops every held key, touch and stick, e.g. when the window loses focus.
  void ReleaseAll();

 private:

  struct TouchRecord {
    std::int64_t pointer = 0;
    Touch touch;
    bool endPending = false;  // went up in the frame it went down: report Ended next frame
    bool canceled = false;
  };
  struct PadState {
    int id = -1;
    std::array<float, kPadAxisCount> axes{};
    std::array<bool, kPadButtonCount> buttons{};
  };
  struct VirtualButton {
    std::string name;
    std::uint8_t held = 0;  // count of pad buttons holding it
    bool down = false, up = false;
  };

  void SetKey(Key k, bool fromPad, bool down);
  void PadButtonChange(PadState& pad, PadButton b, bool down);
  PadState* FindPad(int id);
  TouchRecord* FindLiveTouch(std::int64_t pointer);
  int FreeFingerId() const;
  const VirtualButton* FindButton(std::string_view name) const;

  glm::vec2 _screen{1280.0f, 720.0f};
  glm::vec2 _mouse{0.0f};

  std::array<bool, kKeyCount> _keyboardHeld{};
  std::array<std::uint8_t, kKeyCount> _padHeld{};  // pad buttons holding the key
  std::array<bool, kKeyCount> _keyDown{};
  std::array<bool, kKeyCount> _keyUp{};

  std::vector<PadBinding> _padBindings;
  std::array<VirtualButton, kMaxVirtualButtons> _buttons;
  int _buttonCount = 0;

  std::array<TouchRecord, kMaxTouches> _touches;
  int _touchCount = 0;

  std::array<PadState, kMaxPads> _pads;
  glm::vec2 _padStick{0.0f};

  VirtualJoystick _joystick;
  std::function<bool(glm::vec2)> _blocker;
  std::vector<InputEvent> _queued;
  std::vector<InputEvent> _feeding;
  glm::vec2 _axes{0.0f};
};

}  // namespace df
