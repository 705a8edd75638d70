/*
 * Reads a timeline from JSON in one pass, checking values as they are read and stopping at the
 * first error. The length is read before the tracks because times inside them are checked against
 * it. Each track is built locally and appended once whole, so after a failure the output still
 * holds the tracks before the bad one and the caller must go by the returned bool. Signals and
 * keys end up sorted by time, since TimelinePlayer fires them in stored order.
 */
#include "engine/anim/TimelineAsset.h"

#include <nlohmann/json.hpp>
#include <algorithm>

namespace df {

bool TimelineAsset::FromJson(const Json& j, const std::string& file, TimelineAsset& out, AnimError& err) {
  JsonReader r{file, err};
  // Clears what a reused object held, so old tracks cannot mix with the new ones.
  out = TimelineAsset{};
  if (!r.String(j, "", "name", out.name) || !r.Float(j, "", "length", out.length)) return false;
  if (out.length <= 0.0f) return r.Fail("length", "must be positive");
  const Json* tracks = r.Array(j, "", "tracks");
  if (!tracks) return false;
  // Accepts 0 up to the length plus 0.0001: with a length of 2, 2.00005 passes and 2.1 fails.
  auto timeOk = [&](float t, const std::string& p) {
    return (t >= 0.0f && t <= out.length + 1e-4f) || r.Fail(p, "time outside the timeline");
  };
  for (size_t i = 0; i < tracks->size(); ++i) {
    const Json& tj = (*tracks)[i];
    std::string tp = "tracks[" + std::to_string(i) + "]";
    TimelineTrack tr;
    std::string type;
    if (!r.String(tj, tp, "type", type) || !r.String(tj, tp, "binding", tr.binding)) return false;
    if (type == "signal") {
      tr.kind = TimelineTrack::Kind::Signal;
      const Json* s = r.Array(tj, tp, "signals");
      if (!s) return false;
      for (size_t k = 0; k < s->size(); ++k) {
        std::string p = tp + ".signals[" + std::to_string(k) + "]";
        TimelineSignal sig;
        if (!r.Float((*s)[k], p, "t", sig.time) || !r.String((*s)[k], p, "handler", sig.handler) ||
            !timeOk(sig.time, p + ".t"))
          return false;
        const Json& sj = (*s)[k];
        // Counts the argument members present: "int" beside "float" gives 2 and is refused below,
        // while none leaves the argument at its default.
        int kinds = 0;
        if (sj.contains("int")) {
          ++kinds;
          int v = 0;
          if (!r.Int(sj, p, "int", v)) return false;
          sig.arg = v;
        }
        if (sj.contains("float")) {
          ++kinds;
          float v = 0.0f;
          if (!r.Float(sj, p, "float", v)) return false;
          sig.arg = v;
        }
        if (sj.contains("string")) {
          ++kinds;
          std::string v;
          if (!r.String(sj, p, "string", v)) return false;
          sig.arg = std::move(v);
        }
        if (kinds > 1) return r.Fail(p, "a signal takes at most one argument");
        tr.signals.push_back(sig);
      }
      // A stable sort keeps signals with equal times in file order, so their handlers are called
      // in that order.
      std::stable_sort(tr.signals.begin(), tr.signals.end(),
                       [](auto& a, auto& b) { return a.time < b.time; });
    } else if (type == "activation") {
      tr.kind = TimelineTrack::Kind::Activation;
      const Json* s = r.Array(tj, tp, "active");
      if (!s) return false;
      for (size_t k = 0; k < s->size(); ++k) {
        std::string p = tp + ".active[" + std::to_string(k) + "]";
        TimelineActivation a;
        if (!r.Float((*s)[k], p, "start", a.start) || !r.Float((*s)[k], p, "end", a.end) ||
            !timeOk(a.start, p + ".start") || !timeOk(a.end, p + ".end"))
          return false;
        // Equal times pass, but such a span is empty: the player shows the object only while start
        // <= time < end.
        if (a.end < a.start) return r.Fail(p + ".end", "ends before it starts");
        tr.activations.push_back(a);
      }
    } else if (type == "animation") {
      tr.kind = TimelineTrack::Kind::Animation;
      const Json* s = r.Array(tj, tp, "keys");
      if (!s) return false;
      for (size_t k = 0; k < s->size(); ++k) {
        std::string p = tp + ".keys[" + std::to_string(k) + "]";
        TimelineAnimKey key;
        if (!r.Float((*s)[k], p, "t", key.time) || !timeOk(key.time, p + ".t") ||
            !r.String((*s)[k], p, "trigger", key.trigger, true) ||
            !r.String((*s)[k], p, "bool", key.boolName, true) || !r.Bool((*s)[k], p, "value", key.value, true))
          return false;
        // Both sides are equal when both names are given or both are missing, so only a key with
        // exactly one name passes.
        if (key.trigger.empty() == key.boolName.empty())
          return r.Fail(p, "a key sets either a \"trigger\" or a \"bool\"");
        tr.animKeys.push_back(key);
      }
      std::stable_sort(tr.animKeys.begin(), tr.animKeys.end(),
                       [](auto& a, auto& b) { return a.time < b.time; });
    } else {
      return r.Fail(tp + ".type", "must be signal, activation or animation");
    }
    out.tracks.push_back(std::move(tr));
  }
  return true;
}

}  // namespace df
