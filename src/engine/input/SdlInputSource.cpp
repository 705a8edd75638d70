/*
 * Translates SDL events into InputEvents and feeds them to an Input in the order SDL delivers
 * them. Poll refreshes the screen size, then drains the queue through Handle, whose result decides
 * whether onOtherEvent sees the event. Positions are converted with the screen size the Input
 * holds at that moment, so the refresh has to come first. Attach events open a pad and add it to
 * _controllers, detach events close and remove it, and the two lookups read that same list.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/input/Input.h"

namespace df {

SdlInputSource::~SdlInputSource() {
  // Each entry holds one SDL open reference, taken when the pad was attached.
  for (SDL_GameController* c : _controllers) SDL_GameControllerClose(c);
}

Key SdlInputSource::KeyFromScancode(SDL_Scancode sc) {
  // The three range cases rely on letters, digits 1 to 9 and F1 to F12 running in the same order
  // in SDL and in Key. For example, SDL_SCANCODE_C is 2 past SDL_SCANCODE_A, which gives Key::A +
  // 2, or Key::C.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL places 0 after 9 while Key places Alpha0 before Alpha1, so 0 can't join the digit range.
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone back key arrives as this
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    default: return Key::None;
  }
}

glm::vec2 SdlInputSource::WindowSize(std::uint32_t windowId, const Input& input) {
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) return glm::vec2(ww, wh);
  }
  // With no usable window the screen size stands in, which makes the scale in mousePos 1.
  return input.screenSize();
}

void SdlInputSource::Poll(Input& input) {
  if (window) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    // A zero size is skipped and the last good one kept, since mousePos may divide by the screen
    // size.
    if (w > 0 && h > 0) input.SetScreenSize(glm::vec2(w, h));
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A platform that calls Handle itself bypasses this line, so it must act on a false result on
    // its own.
    if (!Handle(e, input) && onOtherEvent) onOtherEvent(e);
  }
}

bool SdlInputSource::Handle(const SDL_Event& e, Input& input) {
  using T = InputEvent::Type;
  glm::vec2 screen = input.screenSize();
  // Mouse positions are in window units, top-left origin; the game wants pixels from the
  // bottom left (on high-density screens the drawable is larger than the window).
  auto mousePos = [&](std::uint32_t windowId, int x, int y) {
    glm::vec2 win = WindowSize(windowId, input);
    // A 1280x720 window with a 2560x1440 drawable gives a scale of 2, so the mouse at (100, 50)
    // becomes (200, 1440 - 100) = (200, 1340).
    glm::vec2 s = screen / win;
    return glm::vec2(x * s.x, screen.y - y * s.y);
  };
  // SDL gives finger positions as fractions of the window with y down: (0.25, 0.25) on a 2000x1000
  // screen becomes (500, 750).
  auto touchPos = [&](float nx, float ny) { return glm::vec2(nx * screen.x, (1.0f - ny) * screen.y); };
  // A finger arrives once as a touch; the mouse events SDL makes from it, and the touch
  // events it makes from the mouse, would count it twice.
  auto fingerId = [](SDL_TouchID t, SDL_FingerID f) {
    return static_cast<std::int64_t>(f) ^ (static_cast<std::int64_t>(t) << 40);
  };

  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is swallowed, so holding a key feeds a single KeyDown.
      if (e.key.repeat) return true;
      Key k = KeyFromScancode(e.key.keysym.scancode);
      if (k != Key::None)
        input.Feed(e.type == SDL_KEYDOWN ? InputEvent::KeyPress(k) : InputEvent::KeyRelease(k));
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Other mouse buttons are dropped here too, and returning true keeps them from onOtherEvent.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      input.Feed(InputEvent::Pointer(e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                                     kMousePointerId,
                                     mousePos(e.button.windowID, e.button.x, e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      input.Feed(InputEvent::Pointer(T::PointerMove, kMousePointerId,
                                     mousePos(e.motion.windowID, e.motion.x, e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      T t = e.type == SDL_FINGERDOWN ? T::PointerDown
            : e.type == SDL_FINGERUP ? T::PointerUp
                                     : T::PointerMove;
      input.Feed(InputEvent::Pointer(t, fingerId(e.tfinger.touchId, e.tfinger.fingerId),
                                     touchPos(e.tfinger.x, e.tfinger.y)));
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For an attach event `which` is a device index, good only for opening. Later events carry
      // the instance id, so that is what gets fed and compared.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (Controller(id)) {  // SDL reports pads present at start-up as added, once more
        // Opening an open pad again only raises SDL's reference count, so this close gives back
        // the extra reference and the stored pointer stays valid.
        SDL_GameControllerClose(c);
        return true;
      }
      _controllers.push_back(c);
      input.Feed(InputEvent::PadConnect(id, true));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Here `which` is already the instance id, unlike in the attach event.
      int id = e.cdevice.which;
      for (auto it = _controllers.begin(); it != _controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        SDL_GameControllerClose(*it);
        // The erase invalidates the iterator, so the loop must stop right after it.
        _controllers.erase(it);
        break;
      }
      // Fed even when no open controller matched the id.
      input.Feed(InputEvent::PadConnect(id, false));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // The number is cast straight to PadButton, so that enum must number its buttons as SDL
      // does. Numbers past its end are dropped but still count as handled.
      if (e.cbutton.button < kPadButtonCount)
        input.Feed(InputEvent::PadPress(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                                        e.type == SDL_CONTROLLERBUTTONDOWN));
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < kPadAxisCount) {
        // The raw range is lopsided, so each side has its own divisor: -32768 gives exactly -1 and
        // 32767 exactly 1. The sign is kept, leaving +y down as InputEvent expects.
        float v = e.caxis.value / (e.caxis.value < 0 ? 32768.0f : 32767.0f);
        input.Feed(InputEvent::PadMove(e.caxis.which, static_cast<PadAxis>(e.caxis.axis), v));
      }
      return true;
    case SDL_WINDOWEVENT:
      // Keys held while focus left would otherwise stay down for good.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
      // The screen follows the window's drawable size; the interface follows the input.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
          int pw = 0, ph = 0;
          SDL_GetWindowSizeInPixels(w, &pw, &ph);
          if (pw > 0 && ph > 0) input.SetScreenSize(glm::vec2(pw, ph));
        }
      }
      // Window events are reported as unhandled even when acted on above, so onOtherEvent still
      // gets them.
      return false;
    default:
      return false;
  }
}

SDL_GameController* SdlInputSource::Controller(int instanceId) const {
  for (SDL_GameController* c : _controllers)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId) return c;
  return nullptr;
}

SDL_GameController* SdlInputSource::FirstController() const {
  // The list keeps the order of attachment, so this is the longest-attached pad still open.
  return _controllers.empty() ? nullptr : _controllers.front();
}

}  // namespace df
