#pragma once
// A button: clicked when a touch that went down on it comes up on it, or when its gamepad
// shortcut goes down. A click calls each bound handler by name on the components of its
// target object (as data: target path + handler name, with an optional argument), then the
// listeners code added. In data:
//   { "component": "Button", "shortcut": "pause",
//     "onClick": [ { "target": "Hud", "handler": "Pause" },
//                  { "target": "Menu", "handler": "CheckinClaimBtn", "argument": 2 } ] }
#include <functional>
#include <string>
#include <vector>
#include "engine/core/ComponentType.h"

namespace df {

// The optional argument of a bound call: absent, a whole number, a number or a string.
struct UiCallArg {
  CallArg value;
};

struct ButtonCall {
  Ref<GameObject> target;
  std::string handler;
  UiCallArg argument;
  template <class V> void Fields(V& v) {
    v("target", target);
    v("handler", handler);
    v("argument", argument);
  }
};

class Button : public Component {
  DF_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonCall> onClick;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.95f;  // the pressed look: a little smaller while held
  std::string shortcut;        // virtual input button that clicks it ("grenade", "pause"...)
  int focusPriority = 0;       // the keyboard focus lands on the highest first

  template <class V> void Fields(V& v) {
    v("interactable", interactable);
    v("onClick", onClick);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("pressedScale", pressedScale);
    v("shortcut", shortcut);
    v("focusPriority", focusPriority);
  }

  void AddListener(std::function<void()> f) { _listeners.push_back(std::move(f)); }
  void RemoveAllListeners() { _listeners.clear(); }

  // Runs the bound handlers and listeners now (what a tap does).
  void Click();

  bool pressed() const { return _pressed; }
  // Interactable itself and under every fader group above it, at the last layout.
  bool IsInteractable() const { return interactable && _groupInteractable; }
  // Tint for the button's own picture.
  Color CurrentTint() const;

 private:
  friend class UiSystem;
  std::vector<std::function<void()>> _listeners;
  bool _pressed = false;
  bool _groupInteractable = true;
};

template <> struct FieldTraits<UiCallArg> {
  static constexpr const char* kKind = "value";
  static void Read(UiCallArg& f, const Json& j, ReadContext& ctx);
  static void Write(const UiCallArg& f, Json& out);
  static void Copy(UiCallArg& d, const UiCallArg& s, CloneContext&) { d = s; }
};

}  // namespace df
