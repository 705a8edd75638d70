#pragma once
// Interface animations as data: named states holding keyed tracks (alpha, scale, offset,
// rotation, fill, active) on the animator's object or children by path, and transitions
// fired by named triggers and parameter conditions. UiAnimPlayer runs one controller; the
// UiAnimator component applies what it evaluates.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace df {

enum class UiAnimProperty : std::uint8_t {
  Alpha, Scale, ScaleX, ScaleY, PosX, PosY, Rotation, Fill, Active
};
bool UiAnimPropertyFromName(std::string_view name, UiAnimProperty& out);

struct UiAnimKey {
  float time = 0.0f;
  float value = 0.0f;
  template <class V> void Fields(V& v) { v("time", time); v("value", value); }
};

struct UiAnimTrack {
  std::string target;  // child path from the animator's object; empty for the object itself
  std::string property;  // "alpha", "scale", "scaleX", "scaleY", "x", "y", "rotation", "fill", "active"
  bool smooth = false;   // ease in and out between keys instead of straight lines
  std::vector<UiAnimKey> keys;
  template <class V> void Fields(V& v) {
    v("target", target); v("property", property); v("smooth", smooth); v("keys", keys);
  }
};

struct UiAnimEvent {
  float time = 0.0f;
  std::string name;  // "Deactivate" hides the animator's object; anything else is a named handler
  template <class V> void Fields(V& v) { v("time", time); v("name", name); }
};

struct UiAnimState {
  std::string name;
  float duration = 0.0f;  // 0: the last key or event
  bool loop = false;
  std::string next;       // entered when a non-looping state ends
  std::vector<UiAnimTrack> tracks;
  std::vector<UiAnimEvent> events;
  template <class V> void Fields(V& v) {
    v("name", name); v("duration", duration); v("loop", loop); v("next", next);
    v("tracks", tracks); v("events", events);
  }
};

struct UiAnimCondition {
  std::string parameter;
  std::string op = "if";  // "if", "ifNot", "greater", "less", "equals", "notEqual"
  float threshold = 0.0f;
  template <class V> void Fields(V& v) { v("parameter", parameter); v("op", op); v("threshold", threshold); }
};

struct UiAnimTransition {
  std::string from = "*";  // a state name, or "*" for any state but the target
  std::string to;
  std::string trigger;     // consumed when the transition fires; empty: conditions alone
  std::vector<UiAnimCondition> conditions;
  template <class V> void Fields(V& v) { v("from", from); v("to", to); v("trigger", trigger); v("conditions", conditions); }
};

struct UiAnimController {
  std::string defaultState;
  std::vector<UiAnimState> states;
  std::vector<UiAnimTransition> transitions;
  template <class V> void Fields(V& v) { v("defaultState", defaultState); v("states", states); v("transitions", transitions); }

  int FindState(std::string_view name) const;
  // Empty when the controller is well formed; otherwise a description of the first fault
  // (unknown state or property name, keys out of order...).
  std::string Validate() const;
};

// Evaluates a keyed track at time t (holding the first and last key outside their range).
float EvaluateTrack(const UiAnimTrack& track, float t);

class UiAnimPlayer {
 public:
  struct Output {
    const UiAnimTrack* track;
    UiAnimProperty property;
    float value;
  };

  void Bind(const UiAnimController* controller);
  // The most tracks any state of the bound controller drives.
  std::size_t MaxTracks() const;
  // Back to the default state at time 0; triggers cleared, parameters kept (as on re-enable).
  void Restart();

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasTrigger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  void SetInteger(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  void SetBool(std::string_view name, bool v) { SetFloat(name, v ? 1.0f : 0.0f); }
  float GetFloat(std::string_view name) const;

  // Fires transitions, advances time, calls `onEvent` for events passed (in time order)
  // and fills `outputs` with the current state's track values.
  void Update(float dt, const std::function<void(const std::string&)>& onEvent);
  const std::vector<Output>& outputs() const { return _outputs; }

  int stateIndex() const { return _state; }
  std::string_view stateName() const;
  float stateTime() const { return _time; }
  // Enters a state by name at once; false when it does not exist.
  bool Play(std::string_view state);

 private:
  struct Param {
    std::string name;
    float value = 0.0f;
  };
  bool ConditionsMet(const UiAnimTransition& t) const;
  void Enter(int state);
  float Duration(const UiAnimState& s) const;
  void Evaluate();

  const UiAnimController* _controller = nullptr;
  int _state = -1;
  float _time = 0.0f;
  bool _ended = false;
  bool _fresh = false;  // entered since the last update: its time-0 events are still due
  std::vector<std::string> _triggers;
  std::vector<Param> _params;
  std::vector<Output> _outputs;
};

}  // namespace df
