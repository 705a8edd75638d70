/*
 * Turns queued keyboard, pointer and gamepad events into state that is polled once per frame.
 * BeginFrame drops the previous frame's edges, ages the touches and then feeds the queue; EndFrame
 * has to follow it, because it derives the joystick and the axes from the keys, touches and pads
 * as fed. Pad buttons act through bindings, either on the same keys the keyboard drives or on
 * named virtual buttons, and held counts let several sources share one target.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace df {
namespace {

bool IsEnded(const Touch& t) {
  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

int Index(Key k) { return static_cast<int>(k); }

}  // namespace

Input::Input() {
  // A frame's events (a bot or a replay queues several at once) fit without growing.
  _queued.reserve(256);
  // BeginFrame swaps the two buffers, so both need the room.
  _feeding.reserve(256);
  // A target that KeyFromName knows presses that key; any other name becomes a virtual button.
  SetPadBindings({{PadButton::Y, "grenade"},
                  {PadButton::X, "reload"},
                  {PadButton::Start, "pause"},
                  {PadButton::Back, "Escape"},
                  {PadButton::B, "Escape"},
                  {PadButton::A, "Return"},
                  {PadButton::DpadUp, "UpArrow"},
                  {PadButton::DpadDown, "DownArrow"},
                  {PadButton::DpadLeft, "LeftArrow"},
                  {PadButton::DpadRight, "RightArrow"}});
}

void Input::SetPadBindings(std::vector<PadBinding> bindings) {
  // Must run while the old bindings' presses are still counted: once the list is replaced, a
  // button's release would go to its new target and leave the old key held.
  ReleaseAll();
  _padBindings = std::move(bindings);
  _buttonCount = 0;
  for (const PadBinding& b : _padBindings) {
    // Two buttons bound to one name share a single virtual button.
    if (KeyFromName(b.target) != Key::None || FindButton(b.target)) continue;
    // Names beyond the limit get no button, so their presses have no effect.
    if (_buttonCount == kMaxVirtualButtons) break;
    _buttons[_buttonCount++] = VirtualButton{b.target};
  }
}

void Input::BeginFrame() {
  _keyDown.fill(false);
  _keyUp.fill(false);
  for (int i = 0; i < _buttonCount; ++i) _buttons[i].down = _buttons[i].up = false;

  // Touches that ended last frame are gone; the rest are stationary until they move.
  int w = 0;
  // Compacts in place: w never passes i, so no unread record is overwritten. With an ended touch
  // in slot 0 and a live one in slot 1, the live one moves to slot 0 and the count becomes 1.
  for (int i = 0; i < _touchCount; ++i) {
    TouchRecord& r = _touches[i];
    if (IsEnded(r.touch)) continue;
    r.touch.deltaPosition = glm::vec2(0.0f);
    // The touch showed as Began last frame, so its held-back end appears now and the record goes
    // at the next BeginFrame.
    if (r.endPending) {
      r.touch.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      r.endPending = false;
    } else {
      r.touch.phase = TouchPhase::Stationary;
    }
    _touches[w++] = r;
  }
  _touchCount = w;

  // Swap first: a handler of a queued event may queue more, for the frame after.
  _feeding.swap(_queued);
  for (const InputEvent& e : _feeding) Feed(e);
  _feeding.clear();
}

// Edges come from the combined state of keyboard and pads. If the keyboard holds a key and a pad
// button bound to it is pressed, there is no second down edge, and the up edge waits until both
// have let go. A press and release within one frame leaves both edges set.
void Input::SetKey(Key k, bool fromPad, bool down) {
  int i = Index(k);
  if (i <= 0 || i >= kKeyCount) return;
  bool before = _keyboardHeld[i] || _padHeld[i] > 0;
  if (fromPad) {
    if (down) ++_padHeld[i];
    else if (_padHeld[i] > 0) --_padHeld[i];
  } else {
    _keyboardHeld[i] = down;
  }
  bool after = _keyboardHeld[i] || _padHeld[i] > 0;
  if (!before && after) _keyDown[i] = true;
  if (before && !after) _keyUp[i] = true;
}

Input::PadState* Input::FindPad(int id) {
  for (PadState& p : _pads)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::PadButtonChange(PadState& pad, PadButton b, bool down) {
  int bi = static_cast<int>(b);
  // Ignoring a repeated state keeps the held counts balanced: each counted press is matched by one
  // release.
  if (bi < 0 || bi >= kPadButtonCount || pad.buttons[bi] == down) return;
  pad.buttons[bi] = down;
  for (const PadBinding& binding : _padBindings) {
    if (binding.button != b) continue;
    Key k = KeyFromName(binding.target);
    if (k != Key::None) {
      SetKey(k, true, down);
      continue;
    }
    for (int i = 0; i < _buttonCount; ++i) {
      VirtualButton& vb = _buttons[i];
      if (vb.name != binding.target) continue;
      if (down) {
        // The edge is set on the change from 0 to 1 and, below, from 1 to 0, so a second button on
        // the same name is silent.
        if (vb.held++ == 0) vb.down = true;
      } else if (vb.held > 0 && --vb.held == 0) {
        vb.up = true;
      }
    }
  }
}

// Skips touches that have ended or are waiting to end, so a pointer pressed again within the same
// frame gets a record of its own.
Input::TouchRecord* Input::FindLiveTouch(std::int64_t pointer) {
  for (int i = 0; i < _touchCount; ++i) {
    TouchRecord& r = _touches[i];
    if (r.pointer == pointer && !IsEnded(r.touch) && !r.endPending) return &r;
  }
  return nullptr;
}

// Returns the lowest id not in the table: with 0 and 2 taken it gives 1. An ended touch keeps its
// id until BeginFrame drops it.
int Input::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < _touchCount && !used; ++i) used = _touches[i].touch.fingerId == id;
    if (!used) return id;
  }
}

void Input::Feed(const InputEvent& e) {
  if (onFeed) onFeed(e);
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown: SetKey(e.key, false, true); break;
    case T::KeyUp: SetKey(e.key, false, false); break;

    case T::PointerDown: {
      if (e.pointer == kMousePointerId) _mouse = e.position;
      // When a press is ignored because the table is full, the pointer's later moves and release
      // find no live touch and do nothing.
      if (FindLiveTouch(e.pointer) || _touchCount == kMaxTouches) break;
      TouchRecord& r = _touches[_touchCount];
      r = TouchRecord{};
      r.pointer = e.pointer;
      r.touch.fingerId = FreeFingerId();
      r.touch.position = r.touch.startPosition = e.position;
      r.touch.phase = TouchPhase::Began;
      ++_touchCount;
      break;
    }
    case T::PointerMove: {
      if (e.pointer == kMousePointerId) _mouse = e.position;
      TouchRecord* r = FindLiveTouch(e.pointer);
      if (!r) break;
      // Several moves in one frame add up: steps of 3 and then 4 give a delta of 7.
      r->touch.deltaPosition += e.position - r->touch.position;
      r->touch.position = e.position;
      // Began is kept for the whole frame, so a press that also moves is still seen as new.
      if (r->touch.phase != TouchPhase::Began) r->touch.phase = TouchPhase::Moved;
      break;
    }
    case T::PointerUp:
    case T::PointerCancel: {
      if (e.pointer == kMousePointerId) _mouse = e.position;
      TouchRecord* r = FindLiveTouch(e.pointer);
      if (!r) break;
      bool cancel = e.type == T::PointerCancel;
      if (!cancel) {
        r->touch.deltaPosition += e.position - r->touch.position;
        r->touch.position = e.position;
      }
      // A tap shorter than a frame still shows as Began first, then Ended.
      if (r->touch.phase == TouchPhase::Began) {
        r->endPending = true;
        r->canceled = cancel;
      } else {
        r->touch.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
      }
      break;
    }

    case T::PadAdded: {
      if (FindPad(e.pad)) break;
      // An id of -1 marks a free slot; when there is none, the new pad is ignored.
      if (PadState* slot = FindPad(-1)) {
        *slot = PadState{};
        slot->id = e.pad;
      }
      break;
    }
    case T::PadRemoved: {
      PadState* p = FindPad(e.pad);
      if (!p) break;
      // Releases go through the bindings before the slot is wiped; otherwise keys held by this pad
      // would stay down.
      for (int b = 0; b < kPadButtonCount; ++b) PadButtonChange(*p, static_cast<PadButton>(b), false);
      *p = PadState{};
      break;
    }
    case T::PadButtonDown:
    case T::PadButtonUp: {
      PadState* p = FindPad(e.pad);
      if (p) PadButtonChange(*p, e.button, e.type == T::PadButtonDown);
      break;
    }
    case T::PadAxisMotion: {
      PadState* p = FindPad(e.pad);
      int a = static_cast<int>(e.axis);
      if (p && a >= 0 && a < kPadAxisCount) p->axes[a] = e.value;
      break;
    }
  }
}

void Input::EndFrame() {
  // Joystick: a new touch may take it unless UI under the finger blocks it; its own finger
  // drives it until that finger lifts.
  if (!_joystick.settings.enabled) _joystick.Reset();
  for (int i = 0; i < _touchCount && _joystick.settings.enabled; ++i) {
    const Touch& t = _touches[i].touch;
    if (t.phase == TouchPhase::Began && !_joystick.active() &&
        _joystick.InRegion(t.startPosition, _screen) && !(_blocker && _blocker(t.startPosition))) {
      _joystick.TryBegin(t.fingerId, t.startPosition, _screen);
    }
    if (_joystick.active() && t.fingerId == _joystick.fingerId()) {
      _joystick.Move(t.fingerId, t.position);
      if (IsEnded(t)) _joystick.End(t.fingerId);
    }
  }
  if (_joystick.active()) {
    bool alive = false;
    // If no record carries the joystick's finger any more, no ended phase will arrive to release
    // it.
    for (int i = 0; i < _touchCount; ++i) alive |= _touches[i].touch.fingerId == _joystick.fingerId();
    if (!alive) _joystick.Reset();
  }

  // Gamepads: radial dead zone, rescaled so the stick still reaches 1.
  glm::vec2 pad(0.0f);
  for (const PadState& p : _pads) {
    if (p.id < 0) continue;
    // Y is negated so that up is positive, as it is for the W key.
    glm::vec2 s(p.axes[static_cast<int>(PadAxis::LeftX)], -p.axes[static_cast<int>(PadAxis::LeftY)]);
    float m = glm::length(s);
    if (m > padDeadZone) {
      // With a dead zone of 0.2, a stick length of 0.6 becomes 0.4 / 0.8 = 0.5. Dividing by m
      // below keeps the direction and replaces the length.
      float scaled = std::min((m - padDeadZone) / (1.0f - padDeadZone), 1.0f);
      pad += s * (scaled / m);
    }
    // The d-pad steers like the arrow keys.
    auto b = [&p](PadButton k) { return p.buttons[static_cast<int>(k)] ? 1.0f : 0.0f; };
    pad += glm::vec2(b(PadButton::DpadRight) - b(PadButton::DpadLeft), b(PadButton::DpadUp) - b(PadButton::DpadDown));
  }
  _padStick = pad;

  auto held = [this](Key k) { return GetKey(k); };
  glm::vec2 keys((held(Key::D) || held(Key::RightArrow) ? 1.0f : 0.0f) -
                     (held(Key::A) || held(Key::LeftArrow) ? 1.0f : 0.0f),
                 (held(Key::W) || held(Key::UpArrow) ? 1.0f : 0.0f) -
                     (held(Key::S) || held(Key::DownArrow) ? 1.0f : 0.0f));

  // Each axis is clamped separately, so D and W together give (1, 1), which is longer than 1. The
  // clamp also absorbs a direction that arrives from several sources at once.
  _axes = glm::clamp(keys + _joystick.value() + pad, glm::vec2(-1.0f), glm::vec2(1.0f));
}

bool Input::GetKey(Key k) const {
  int i = Index(k);
  return i > 0 && i < kKeyCount && (_keyboardHeld[i] || _padHeld[i] > 0);
}
bool Input::GetKeyDown(Key k) const {
  int i = Index(k);
  return i > 0 && i < kKeyCount && _keyDown[i];
}
// Hides the press from later readers in this frame; the key still counts as held.
void Input::ConsumeKeyDown(Key k) {
  int i = Index(k);
  if (i > 0 && i < kKeyCount) _keyDown[i] = false;
}

bool Input::GetKeyUp(Key k) const {
  int i = Index(k);
  return i > 0 && i < kKeyCount && _keyUp[i];
}

const Input::VirtualButton* Input::FindButton(std::string_view name) const {
  for (int i = 0; i < _buttonCount; ++i)
    if (_buttons[i].name == name) return &_buttons[i];
  return nullptr;
}

bool Input::GetButton(std::string_view name) const {
  // Key names take precedence, matching SetPadBindings, which makes no virtual button for them. An
  // unknown name reads as not pressed.
  if (Key k = KeyFromName(name); k != Key::None) return GetKey(k);
  const VirtualButton* b = FindButton(name);
  return b && b->held > 0;
}
bool Input::GetButtonDown(std::string_view name) const {
  if (Key k = KeyFromName(name); k != Key::None) return GetKeyDown(k);
  const VirtualButton* b = FindButton(name);
  return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) const {
  if (Key k = KeyFromName(name); k != Key::None) return GetKeyUp(k);
  const VirtualButton* b = FindButton(name);
  return b && b->up;
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Horizontal") return _axes.x;
  if (name == "Vertical") return _axes.y;
  return 0.0f;
}

Touch Input::GetTouch(int i) const {
  if (i < 0 || i >= _touchCount) return Touch{};
  return _touches[i].touch;
}

int Input::padCount() const {
  int n = 0;
  for (const PadState& p : _pads) n += p.id >= 0;
  return n;
}

// Lets go of everything held and reports up edges for it, while pads stay connected. A pad button
// still physically down must be released and pressed again to count. Canceled touches stay
// readable until the next BeginFrame, and events already queued are still fed then.
void Input::ReleaseAll() {
  for (int i = 1; i < kKeyCount; ++i) {
    if (_keyboardHeld[i] || _padHeld[i] > 0) _keyUp[i] = true;
    _keyboardHeld[i] = false;
    _padHeld[i] = 0;
  }
  for (int i = 0; i < _buttonCount; ++i) {
    if (_buttons[i].held > 0) _buttons[i].up = true;
    _buttons[i].held = 0;
  }
  for (PadState& p : _pads) {
    p.buttons.fill(false);
    p.axes.fill(0.0f);
  }
  for (int i = 0; i < _touchCount; ++i) {
    TouchRecord& r = _touches[i];
    if (!IsEnded(r.touch)) r.touch.phase = TouchPhase::Canceled;
    r.endPending = false;
  }
  _joystick.Reset();
  _axes = glm::vec2(0.0f);
  _padStick = glm::vec2(0.0f);
}

}  // namespace df
