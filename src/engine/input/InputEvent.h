#pragma once
// A platform-neutral input event. The SDL source translates SDL events into these; tests,
// bots and the headless twin build them directly.
#include <cstdint>
#include <limits>
#include <glm/glm.hpp>
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

namespace df {

// The mouse is one more pointer, with an id no touch screen hands out.
constexpr std::int64_t kMousePointerId = std::numeric_limits<std::int64_t>::min();

struct InputEvent {
  enum class Type : std::uint8_t {
    KeyDown, KeyUp,
    PointerDown, PointerMove, PointerUp, PointerCancel,
    PadAdded, PadRemoved, PadButtonDown, PadButtonUp, PadAxisMotion,
  };
  Type type = Type::KeyDown;
  Key key = Key::None;
  std::int64_t pointer = 0;    // platform finger id, or kMousePointerId
  glm::vec2 position{0.0f};    // pixels, origin bottom left
  int pad = 0;                 // platform instance id of the pad
  PadButton button = PadButton::A;
  PadAxis axis = PadAxis::LeftX;
  float value = 0.0f;          // axis value: sticks -1..1 with +y DOWN (as pads report), triggers 0..1

  static InputEvent KeyPress(Key k) { InputEvent e; e.type = Type::KeyDown; e.key = k; return e; }
  static InputEvent KeyRelease(Key k) { InputEvent e; e.type = Type::KeyUp; e.key = k; return e; }
  static InputEvent Pointer(Type t, std::int64_t id, glm::vec2 pos) {
    InputEvent e; e.type = t; e.pointer = id; e.position = pos; return e;
  }
  static InputEvent PadConnect(int pad, bool added) {
    InputEvent e; e.type = added ? Type::PadAdded : Type::PadRemoved; e.pad = pad; return e;
  }
  static InputEvent PadPress(int pad, PadButton b, bool down) {
    InputEvent e; e.type = down ? Type::PadButtonDown : Type::PadButtonUp; e.pad = pad; e.button = b;
    return e;
  }
  static InputEvent PadMove(int pad, PadAxis a, float v) {
    InputEvent e; e.type = Type::PadAxisMotion; e.pad = pad; e.axis = a; e.value = v; return e;
  }
};

}  // namespace df
