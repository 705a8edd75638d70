/*
 * Runs a small state machine that animates UI properties. Update takes at most one transition,
 * advances the clock of the current state, reports the events passed, and samples the tracks into
 * the output list. Triggers stay set until a transition uses them or they are reset, while float
 * parameters keep their value until changed or until a controller is bound. The player keeps a
 * pointer to the controller, and its outputs point at the controller's tracks, so the controller
 * must outlive both and its states must stay in place.
 */
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

namespace df {

bool UiAnimPropertyFromName(std::string_view n, UiAnimProperty& out) {
  struct P { std::string_view name; UiAnimProperty p; };
  static const P kProps[] = {
      {"alpha", UiAnimProperty::Alpha},   {"scale", UiAnimProperty::Scale},
      {"scaleX", UiAnimProperty::ScaleX}, {"scaleY", UiAnimProperty::ScaleY},
      {"x", UiAnimProperty::PosX},        {"y", UiAnimProperty::PosY},
      {"rotation", UiAnimProperty::Rotation}, {"fill", UiAnimProperty::Fill},
      {"active", UiAnimProperty::Active},
  };
  for (const P& p : kProps)
    if (p.name == n) {
      out = p.p;
      return true;
    }
  return false;
}

// With duplicate names the first state wins; -1 means no match.
int UiAnimController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Returns the first problem found, or an empty string when there is none.
std::string UiAnimController::Validate() const {
  static const std::string_view kOps[] = {"if", "ifNot", "greater", "less", "equals", "notEqual"};
  if (!defaultState.empty() && FindState(defaultState) < 0) return "defaultState: no state named " + defaultState;
  for (const UiAnimState& s : states) {
    if (!s.next.empty() && FindState(s.next) < 0) return "states." + s.name + ".next: no state named " + s.next;
    for (const UiAnimTrack& t : s.tracks) {
      UiAnimProperty p;
      if (!UiAnimPropertyFromName(t.property, p))
        return "states." + s.name + ".tracks.property: unknown property " + t.property;
      if (t.keys.empty()) return "states." + s.name + ".tracks.keys: a track needs a key";
      // Equal times are allowed, and make a value jump at that moment.
      for (size_t k = 1; k < t.keys.size(); ++k)
        if (t.keys[k].time < t.keys[k - 1].time)
          return "states." + s.name + ".tracks.keys: keys out of time order";
    }
  }
  for (const UiAnimTransition& t : transitions) {
    if (FindState(t.to) < 0) return "transitions.to: no state named " + t.to;
    if (t.from != "*" && FindState(t.from) < 0) return "transitions.from: no state named " + t.from;
    for (const UiAnimCondition& c : t.conditions)
      if (std::find(std::begin(kOps), std::end(kOps), c.op) == std::end(kOps))
        return "transitions.conditions.op: unknown operator " + c.op;
  }
  return {};
}

// Holds the first value before the first key and the last value after the last one. Keys must be
// in time order, as the search stops at the first key not earlier than t.
float EvaluateTrack(const UiAnimTrack& track, float t) {
  const auto& k = track.keys;
  if (k.empty()) return 0.0f;
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  size_t i = 1;
  while (i < k.size() && k[i].time < t) ++i;
  const UiAnimKey& a = k[i - 1];
  const UiAnimKey& b = k[i];
  float span = b.time - a.time;
  float u = span > 0.0f ? (t - a.time) / span : 1.0f;
  // Eases in and out while keeping both ends fixed: u = 0.25 becomes about 0.156.
  if (track.smooth) u = u * u * (3.0f - 2.0f * u);
  return a.value + (b.value - a.value) * u;
}

void UiAnimPlayer::Bind(const UiAnimController* controller) {
  _controller = controller;
  // Parameters are dropped here and not in Restart, so restarting the same controller keeps them.
  _params.clear();
  // Room for the busiest state's tracks and a few parameters, made once per controller.
  _outputs.reserve(MaxTracks());
  _triggers.reserve(4);
  _params.reserve(8);
  Restart();
}

std::size_t UiAnimPlayer::MaxTracks() const {
  std::size_t n = 0;
  if (_controller)
    for (const UiAnimState& s : _controller->states) n = std::max(n, s.tracks.size());
  return n;
}

void UiAnimPlayer::Restart() {
  _triggers.clear();
  _state = -1;
  if (_controller) {
    int s = _controller->FindState(_controller->defaultState);
    // Falls back to the first state when the default is not found. With no states at all, Enter
    // receives -1 and the outputs stay empty.
    if (s < 0 && !_controller->states.empty()) s = 0;
    Enter(s);
  }
}

void UiAnimPlayer::SetTrigger(std::string_view name) {
  // A trigger set twice before it is used still counts once.
  if (!HasTrigger(name)) _triggers.emplace_back(name);
}
void UiAnimPlayer::ResetTrigger(std::string_view name) {
  std::erase_if(_triggers, [&](const std::string& t) { return t == name; });
}
bool UiAnimPlayer::HasTrigger(std::string_view name) const {
  return std::find(_triggers.begin(), _triggers.end(), name) != _triggers.end();
}

void UiAnimPlayer::SetFloat(std::string_view name, float v) {
  for (Param& p : _params)
    if (p.name == name) {
      p.value = v;
      return;
    }
  _params.push_back(Param{std::string(name), v});
}

float UiAnimPlayer::GetFloat(std::string_view name) const {
  for (const Param& p : _params)
    if (p.name == name) return p.value;
  // A parameter never set reads as 0, so "ifNot" passes for it.
  return 0.0f;
}

std::string_view UiAnimPlayer::stateName() const {
  if (!_controller || _state < 0) return {};
  return _controller->states[_state].name;
}

// Skips transitions and conditions. Playing the current state again starts it over from time 0.
bool UiAnimPlayer::Play(std::string_view state) {
  if (!_controller) return false;
  int s = _controller->FindState(state);
  if (s < 0) return false;
  Enter(s);
  return true;
}

// Only tests the trigger; Update clears it once the transition is taken. With neither trigger nor
// conditions, the answer is true.
bool UiAnimPlayer::ConditionsMet(const UiAnimTransition& t) const {
  if (!t.trigger.empty() && !HasTrigger(t.trigger)) return false;
  for (const UiAnimCondition& c : t.conditions) {
    float v = GetFloat(c.parameter);
    bool ok = c.op == "if"         ? v != 0.0f
              : c.op == "ifNot"    ? v == 0.0f
              : c.op == "greater"  ? v > c.threshold
              : c.op == "less"     ? v < c.threshold
              : c.op == "equals"   ? v == c.threshold
              : c.op == "notEqual" ? v != c.threshold
                                   : false;
    if (!ok) return false;
  }
  return true;
}

void UiAnimPlayer::Enter(int state) {
  _state = state;
  _time = 0.0f;
  _ended = false;
  _fresh = true;
  // Sampling at once makes the new state's time 0 values available before the next Update.
  Evaluate();
}

float UiAnimPlayer::Duration(const UiAnimState& s) const {
  if (s.duration > 0.0f) return s.duration;
  float d = 0.0f;
  for (const UiAnimTrack& t : s.tracks)
    if (!t.keys.empty()) d = std::max(d, t.keys.back().time);
  for (const UiAnimEvent& e : s.events) d = std::max(d, e.time);
  return d;
}

void UiAnimPlayer::Update(float dt, const std::function<void(const std::string&)>& onEvent) {
  if (!_controller || _state < 0) {
    _outputs.clear();
    return;
  }
  // One transition per update at most, the first that matches, as listed.
  for (const UiAnimTransition& t : _controller->transitions) {
    int to = _controller->FindState(t.to);
    if (to < 0) continue;
    // The wildcard leaves out the target itself; otherwise a condition that stays true would
    // restart the state on each update. A transition naming its own state may re-enter it.
    bool fromOk = t.from == "*" ? to != _state : _controller->FindState(t.from) == _state;
    if (!fromOk || !ConditionsMet(t)) continue;
    if (!t.trigger.empty()) ResetTrigger(t.trigger);
    // The update goes on in the new state, so `dt` is spent there.
    Enter(to);
    break;
  }

  const UiAnimState& s = _controller->states[_state];
  float duration = Duration(s);
  // A state just entered also fires its events at time 0.
  float before = _fresh ? -1e-6f : _time;
  _fresh = false;
  // A negative `dt` counts as 0, so time does not run backwards.
  float after = _time + std::max(dt, 0.0f);
  if (s.loop && duration > 0.0f) {
    // Events fire in list order, not time order, when one update passes several.
    for (const UiAnimEvent& e : s.events) {
      // Events crossed, counting every wrap of the loop.
      float base = std::floor(before / duration) * duration;
      // With duration 1, going from 0.9 to 2.2 fires an event at 0.1 twice (1.1 and 2.1) and one
      // at 0.5 once (1.5). The new time is 0.2.
      for (float t0 = base; t0 < after; t0 += duration) {
        float et = t0 + e.time;
        if (et > before && et <= after && onEvent) onEvent(e.name);
      }
    }
    _time = std::fmod(std::max(after, 0.0f), duration);
  } else {
    for (const UiAnimEvent& e : s.events)
      if (e.time > before && e.time <= after && onEvent) onEvent(e.name);
    _time = after;
    // `_ended` lets the end be handled once per entry; Enter clears it.
    if (!_ended && _time >= duration) {
      _ended = true;
      if (!s.next.empty()) {
        int next = _controller->FindState(s.next);
        if (next >= 0) {
          // Enter has already sampled the next state, hence the return. Time left over is dropped,
          // and events at time 0 of that state wait for the next Update.
          Enter(next);
          return;
        }
      }
      _time = duration;
    }
  }
  Evaluate();
}

void UiAnimPlayer::Evaluate() {
  _outputs.clear();
  if (!_controller || _state < 0) return;
  for (const UiAnimTrack& t : _controller->states[_state].tracks) {
    UiAnimProperty p;
    // Unknown properties and tracks without keys are skipped, so an output's index need not match
    // its track's index.
    if (!UiAnimPropertyFromName(t.property, p) || t.keys.empty()) continue;
    _outputs.push_back(Output{&t, p, EvaluateTrack(t, _time)});
  }
}

}  // namespace df
