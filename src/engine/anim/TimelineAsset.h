#pragma once
// A timeline: a length and tracks, each bound by name to an object of the scene when it
// plays. Signal tracks call a named handler, activation tracks show an object between two
// times, animation tracks set triggers or bools on the bound object's animator.
#include <string>
#include <vector>
#include "engine/anim/AnimJson.h"
#include "engine/core/CallArg.h"

namespace df {

struct TimelineSignal {
  float time = 0.0f;
  std::string handler;
  CallArg arg;  // optional: "int", "float" or "string" beside "handler"
};

struct TimelineActivation {
  float start = 0.0f;
  float end = 0.0f;
};

struct TimelineAnimKey {
  float time = 0.0f;
  std::string trigger;  // set this trigger, or
  std::string boolName;  // set this bool to `value`
  bool value = true;
};

struct TimelineTrack {
  enum class Kind { Signal, Activation, Animation };
  Kind kind = Kind::Signal;
  std::string binding;  // the name the player's bindings map to an object
  std::vector<TimelineSignal> signals;
  std::vector<TimelineActivation> activations;
  std::vector<TimelineAnimKey> animKeys;
};

struct TimelineAsset {
  std::string name;
  float length = 1.0f;
  std::vector<TimelineTrack> tracks;

  // {"name", "length", "tracks": [{"type": "signal", "binding", "signals": [{"t", "handler"[, "int"|"float"|"string"]}]},
  //  {"type": "activation", "binding", "active": [{"start", "end"}]},
  //  {"type": "animation", "binding", "keys": [{"t", "trigger"} | {"t", "bool", "value"}]}]}
  static bool FromJson(const Json& j, const std::string& file, TimelineAsset& out, AnimError& err);
};

}  // namespace df
