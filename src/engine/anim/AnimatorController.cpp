/*
 * Turns a controller's JSON into parameters, clip slots and layers of states, with names replaced
 * by indices into those lists. Loading runs in that order because motions look up parameters and
 * slots, and conditions look up parameters. Within a layer the states are read first and the
 * transitions second, so a transition can lead to a state further down. The first error stops the
 * load and is reported with its path in the file.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <algorithm>
#include <sstream>

namespace df {

// Supplies the type word used in error messages, spelled as in the controller file.
const char* AnimParamTypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Float: return "float";
    case AnimParamType::Int: return "int";
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Trigger: return "trigger";
  }
  return "?";
}

// Returns the state's position in the layer, which is what transitions store as their destination,
// or -1 when no state has the name.
int AnimLayer::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindSlot(std::string_view n) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {

// Carries the reader, the clip library and the controller being filled through the loading steps.
// Each step returns false once an error is recorded, and callers pass that straight up.
struct Loader {
  JsonReader r;
  const ClipLibrary& clips;
  AnimatorController& c;

  bool Parameters(const Json& j) {
    const Json* ps = r.Object(j, "", "parameters", true);
    // A null here means either that the optional object is absent, which is fine, or that reading
    // it failed. The error message tells the two apart.
    if (!ps) return r.err.message.empty();
    for (auto it = ps->begin(); it != ps->end(); ++it) {
      std::string path = "parameters." + it.key();
      AnimParameter p;
      p.name = it.key();
      std::string type;
      const Json* def = nullptr;
      // Two forms are accepted: "Speed": "float", or an object such as {"type": "float",
      // "default": 1.5}.
      if (it->is_string()) {
        type = it->get<std::string>();
      } else if (it->is_object()) {
        if (!r.String(*it, path, "type", type)) return false;
        if (it->contains("default")) def = &(*it)["default"];
      } else {
        return r.Fail(path, "must be a type name or {\"type\", \"default\"}");
      }
      if (type == "float") p.type = AnimParamType::Float;
      else if (type == "int") p.type = AnimParamType::Int;
      else if (type == "bool") p.type = AnimParamType::Bool;
      else if (type == "trigger") p.type = AnimParamType::Trigger;
      else return r.Fail(path + ".type", "unknown parameter type '" + type + "'");
      if (def) {
        std::string dp = path + ".default";
        switch (p.type) {
          case AnimParamType::Float:
            // The check is made after narrowing to float: 1e39 is an ordinary double but is too
            // large for a float, so it is refused.
            if (!def->is_number() || !std::isfinite(static_cast<float>(def->get<double>())))
              return r.Fail(dp, "a float parameter needs a number in float's range");
            p.defaultFloat = def->get<float>();
            break;
          case AnimParamType::Int:
            // Being an integer is not enough: 3000000000 passes the first test but exceeds the int
            // maximum of 2147483647. A value written as 2.0 counts as floating point and is
            // refused as well.
            if (!def->is_number_integer() || def->get<double>() < std::numeric_limits<int>::min() ||
                def->get<double>() > std::numeric_limits<int>::max())
              return r.Fail(dp, "an int parameter needs an integer in int's range");
            p.defaultInt = def->get<int>();
            break;
          case AnimParamType::Bool:
            if (!def->is_boolean()) return r.Fail(dp, "a bool parameter needs true or false");
            p.defaultBool = def->get<bool>();
            break;
          case AnimParamType::Trigger:
            return r.Fail(dp, "a trigger has no default");
        }
      }
      c.parameters.push_back(p);
    }
    return true;
  }

  bool Slots(const Json& j) {
    const Json* ss = r.Object(j, "", "slots", true);
    if (!ss) return r.err.message.empty();
    for (auto it = ss->begin(); it != ss->end(); ++it) {
      std::string path = "slots." + it.key();
      if (!it->is_string()) return r.Fail(path, "must name a clip");
      const AnimationClip* clip = clips.Find(it->get<std::string>());
      if (!clip) return r.Fail(path, "unknown clip '" + it->get<std::string>() + "'");
      // The slot keeps a pointer into the clip library, so the library must outlive the
      // controller.
      c.slots.push_back({it.key(), clip});
    }
    return true;
  }

  // A motion names a declared slot, or a clip that becomes a slot of its own name.
  bool SlotRef(const Json& v, const std::string& path, int& out) {
    if (!v.is_string()) return r.Fail(path, "must name a clip slot or clip");
    std::string n = v.get<std::string>();
    // Declared slots are looked up first, so a slot hides a clip of the same name. Motions that
    // name the same undeclared clip share one slot: the first use adds it and later uses find it
    // here.
    out = c.FindSlot(n);
    if (out >= 0) return true;
    const AnimationClip* clip = clips.Find(n);
    if (!clip) return r.Fail(path, "unknown clip or slot '" + n + "'");
    c.slots.push_back({n, clip});
    out = static_cast<int>(c.slots.size()) - 1;
    return true;
  }

  // Resolves a name to a parameter index and insists on a float, so blend trees and state speeds
  // cannot be tied to another type.
  bool FloatParam(const Json& v, const std::string& path, int& out) {
    if (!v.is_string()) return r.Fail(path, "must name a float parameter");
    std::string n = v.get<std::string>();
    out = c.FindParameter(n);
    if (out < 0) return r.Fail(path, "unknown parameter '" + n + "'");
    if (c.parameters[out].type != AnimParamType::Float)
      return r.Fail(path, "parameter '" + n + "' is a " +
                              AnimParamTypeName(c.parameters[out].type) + ", a float is needed");
    return true;
  }

  bool Motion(const Json& m, const std::string& path, AnimMotion& out) {
    // An explicit null gives a state without a motion. Leaving the key out is an error, which the
    // state loop in Layers reports before calling this.
    if (m.is_null()) {
      out.kind = AnimMotion::Kind::None;
      return true;
    }
    if (m.is_string()) {
      out.kind = AnimMotion::Kind::Clip;
      return SlotRef(m, path, out.slot);
    }
    if (!m.is_object()) return r.Fail(path, "must be a clip name or a blend tree");
    bool is1d = m.contains("blend1d"), is2d = m.contains("blend2d");
    // The two flags are equal when both keys are present or neither is, and both cases are
    // refused.
    if (is1d == is2d) return r.Fail(path, "a blend tree has either \"blend1d\" or \"blend2d\"");
    if (is1d) {
      out.kind = AnimMotion::Kind::Blend1D;
      if (!FloatParam(m["blend1d"], path + ".blend1d", out.parameterX)) return false;
    } else {
      out.kind = AnimMotion::Kind::Blend2D;
      const Json& p = m["blend2d"];
      if (!p.is_array() || p.size() != 2) return r.Fail(path + ".blend2d", "must name two float parameters");
      if (!FloatParam(p[0], path + ".blend2d[0]", out.parameterX) ||
          !FloatParam(p[1], path + ".blend2d[1]", out.parameterY))
        return false;
    }
    const Json* ch = r.Array(m, path, "children");
    if (!ch) return false;
    if (ch->empty()) return r.Fail(path + ".children", "a blend tree needs children");
    for (size_t i = 0; i < ch->size(); ++i) {
      std::string cp = path + ".children[" + std::to_string(i) + "]";
      const Json& cj = (*ch)[i];
      BlendChild b;
      if (!cj.is_object() || !cj.contains("motion")) return r.Fail(cp + ".motion", "missing");
      if (!SlotRef(cj["motion"], cp + ".motion", b.slot)) return false;
      if (is1d) {
        if (!r.Float(cj, cp, "threshold", b.threshold)) return false;
      } else if (!r.Vec2(cj, cp, "position", b.position)) {
        return false;
      }
      out.children.push_back(b);
    }
    // Children may be listed in any order in the file: thresholds 4, 0, 2 end up as 0, 2, 4. The
    // stable sort keeps file order between equal thresholds.
    if (is1d)
      std::stable_sort(out.children.begin(), out.children.end(),
                       [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    return true;
  }

  // Splits the text at white space, so "Speed > 0.1" gives the name "Speed", the operator ">" and
  // the value "0.1". The spaces are required: "Speed>0.1" would be taken whole as a parameter
  // name. Parameters must already be loaded, since the name is resolved here.
  bool Condition(const Json& v, const std::string& path, TransitionCondition& out) {
    if (!v.is_string()) return r.Fail(path, "must be a condition such as \"Run\", \"!Crouch\" or \"Speed > 0.1\"");
    std::istringstream in(v.get<std::string>());
    std::string name, op, value;
    in >> name >> op >> value;
    // Catches a fourth word, so that "Speed > 1 2" is refused instead of losing its end.
    std::string rest;
    in >> rest;
    // The mark is stripped before the lookup: "!Crouch" finds the parameter "Crouch" and becomes
    // IfNot.
    bool negate = !name.empty() && name[0] == '!';
    if (negate) name.erase(0, 1);
    out.parameter = c.FindParameter(name);
    if (out.parameter < 0) return r.Fail(path, "unknown parameter '" + name + "'");
    AnimParamType t = c.parameters[out.parameter].type;
    auto wrongType = [&](const char* need) {
      return r.Fail(path, "parameter '" + name + "' is a " + AnimParamTypeName(t) + ", '" +
                              v.get<std::string>() + "' needs " + need);
    };
    if (op.empty()) {
      if (t != AnimParamType::Bool && t != AnimParamType::Trigger) return wrongType("a bool or trigger");
      out.mode = negate ? ConditionMode::IfNot : ConditionMode::If;
      if (negate && t == AnimParamType::Trigger) return r.Fail(path, "a trigger cannot be negated");
      return true;
    }
    // A comparison takes no negation and needs exactly one value, so "!Speed > 1" and "Speed >"
    // both fail here.
    if (negate || value.empty() || !rest.empty()) return r.Fail(path, "malformed condition");
    try {
      size_t used = 0;
      out.threshold = std::stof(value, &used);
      // The conversion stops at the first character it cannot use: "0.5x" yields 0.5 with 3 of 4
      // characters read. Throwing sends that case to the same handler as text that is no number at
      // all.
      if (used != value.size()) throw std::invalid_argument(value);
    } catch (const std::exception&) {
      return r.Fail(path, "'" + value + "' is not a number");
    }
    if (op == ">" || op == "<") {
      if (t != AnimParamType::Float && t != AnimParamType::Int) return wrongType("a float or int");
      out.mode = op == ">" ? ConditionMode::Greater : ConditionMode::Less;
    } else if (op == "==" || op == "!=") {
      // Equality is limited to ints; a float can be tested only with the two order operators.
      if (t != AnimParamType::Int) return wrongType("an int");
      out.mode = op == "==" ? ConditionMode::Equals : ConditionMode::NotEqual;
    } else {
      return r.Fail(path, "unknown operator '" + op + "'");
    }
    return true;
  }

  // Destinations are resolved after every state of the layer is known.
  bool Transitions(const Json& j, const std::string& path, const char* field,
                   std::vector<AnimTransition>& out, std::vector<std::pair<std::string, std::string>>& pending) {
    const Json* ts = nullptr;
    if (!r.OptArray(j, path, field, ts)) return false;
    for (size_t i = 0; ts && i < ts->size(); ++i) {
      const Json& tj = (*ts)[i];
      std::string tp = JsonReader::Join(path, std::string(field) + "[" + std::to_string(i) + "]");
      AnimTransition t;
      std::string to;
      if (!r.String(tj, tp, "to", to)) return false;
      // One name is queued per transition, in the same order as the output list, so the caller can
      // match the two by index. That needs both lists to be empty on entry.
      pending.push_back({to, tp + ".to"});
      const Json* cs = nullptr;
      if (!r.OptArray(tj, tp, "conditions", cs)) return false;
      for (size_t k = 0; cs && k < cs->size(); ++k) {
        TransitionCondition cond;
        if (!Condition((*cs)[k], tp + ".conditions[" + std::to_string(k) + "]", cond)) return false;
        t.conditions.push_back(cond);
      }
      // The presence of the key sets the flag, so an exit time of 0 still counts as one.
      if (tj.contains("exitTime")) {
        t.hasExitTime = true;
        if (!r.Float(tj, tp, "exitTime", t.exitTime)) return false;
      }
      if (!r.Float(tj, tp, "duration", t.duration, true) || !r.Float(tj, tp, "offset", t.offset, true) ||
          !r.Bool(tj, tp, "canTransitionToSelf", t.canTransitionToSelf, true))
        return false;
      if (t.duration < 0.0f) return r.Fail(tp + ".duration", "must not be negative");
      // Such a transition would have nothing to decide when it fires.
      if (!t.hasExitTime && t.conditions.empty())
        return r.Fail(tp, "a transition needs conditions or an exit time");
      out.push_back(std::move(t));
    }
    return true;
  }

  bool Layers(const Json& j) {
    // Masks are gathered first and kept as bone names, because layers refer to them by mask name.
    // They are expanded later, when a layer uses one.
    std::unordered_map<std::string, std::vector<std::string>> masks;
    const Json* mj = r.Object(j, "", "masks", true);
    if (!mj && !r.err.message.empty()) return false;
    // Without masks the iterator is a mere placeholder; testing the pointer first keeps it from
    // being compared.
    for (auto it = mj ? mj->begin() : Json::const_iterator(); mj && it != mj->end(); ++it) {
      if (!it->is_array()) return r.Fail("masks." + it.key(), "must be a list of bones");
      for (const Json& b : *it)
        if (!b.is_string()) return r.Fail("masks." + it.key(), "must be a list of bones");
      // The conversion throws on an element that is not a string, which is why the elements were
      // checked beforehand.
      masks[it.key()] = it->get<std::vector<std::string>>();
    }
    const Json* ls = r.Array(j, "", "layers");
    if (!ls) return false;
    if (ls->empty()) return r.Fail("layers", "a controller needs a layer");
    for (size_t li = 0; li < ls->size(); ++li) {
      const Json& lj = (*ls)[li];
      std::string lp = "layers[" + std::to_string(li) + "]";
      AnimLayer layer;
      std::string blending = "override";
      if (!r.String(lj, lp, "name", layer.name) || !r.String(lj, lp, "blending", blending, true) ||
          !r.Float(lj, lp, "weight", layer.defaultWeight, true) ||
          !r.String(lj, lp, "mask", layer.maskName, true))
        return false;
      if (blending == "additive") layer.blending = LayerBlending::Additive;
      else if (blending != "override") return r.Fail(lp + ".blending", "must be \"override\" or \"additive\"");
      if (li == 0) layer.defaultWeight = 1.0f;  // the base layer always counts fully
      if (!layer.maskName.empty()) {
        auto it = masks.find(layer.maskName);
        if (it == masks.end()) return r.Fail(lp + ".mask", "unknown mask '" + layer.maskName + "'");
        // The result is empty on success and otherwise holds the name of the bone that the
        // skeleton lacks.
        if (auto bad = c.skeleton->ExpandMask(it->second, layer.mask))
          return r.Fail("masks." + layer.maskName, "unknown bone '" + *bad + "'");
      }
      const Json* ss = r.Array(lj, lp, "states");
      if (!ss) return false;
      if (ss->empty()) return r.Fail(lp + ".states", "a layer needs a state");
      for (size_t si = 0; si < ss->size(); ++si) {
        const Json& sj = (*ss)[si];
        std::string sp = lp + ".states[" + std::to_string(si) + "]";
        AnimState st;
        if (!r.String(sj, sp, "name", st.name)) return false;
        // Names must be unique within a layer, because transitions and the default state find
        // their target by name. Different layers may reuse a name.
        if (layer.FindState(st.name) >= 0) return r.Fail(sp + ".name", "state '" + st.name + "' defined twice");
        if (!sj.is_object() || !sj.contains("motion")) return r.Fail(sp + ".motion", "missing");
        if (!Motion(sj["motion"], sp + ".motion", st.motion)) return false;
        if (!r.Float(sj, sp, "speed", st.speed, true)) return false;
        if (sj.contains("speedParameter") && !FloatParam(sj["speedParameter"], sp + ".speedParameter", st.speedParameter))
          return false;
        const Json* bs = nullptr;
        if (!r.OptArray(sj, sp, "behaviours", bs)) return false;
        for (size_t bi = 0; bs && bi < bs->size(); ++bi) {
          std::string bp = sp + ".behaviours[" + std::to_string(bi) + "]";
          BehaviourEntry entry;
          if (!r.String((*bs)[bi], bp, "type", entry.type)) return false;
          // The entry keeps its own copy of the JSON without the type key, so it does not depend
          // on the parsed document. The remaining fields are not checked at this point.
          auto fields = std::make_shared<Json>((*bs)[bi]);
          fields->erase("type");
          entry.fields = std::move(fields);
          st.behaviours.push_back(std::move(entry));
        }
        layer.states.push_back(std::move(st));
      }
      // Second pass: transitions, now that every state of the layer has an index.
      std::vector<std::pair<std::string, std::string>> names;
      for (size_t si = 0; si < ss->size(); ++si) {
        names.clear();
        std::string sp = lp + ".states[" + std::to_string(si) + "]";
        if (!Transitions((*ss)[si], sp, "transitions", layer.states[si].transitions, names)) return false;
        // Entry k of the names belongs to transition k of this state. The list is cleared for each
        // state to keep that true.
        for (size_t k = 0; k < names.size(); ++k) {
          int d = layer.FindState(names[k].first);
          if (d < 0) return r.Fail(names[k].second, "no state '" + names[k].first + "' in layer '" + layer.name + "'");
          layer.states[si].transitions[k].destination = d;
        }
      }
      names.clear();
      // These transitions belong to the layer and not to a single state, but they use the same
      // format and are resolved in the same way.
      if (!Transitions(lj, lp, "anyState", layer.anyState, names)) return false;
      for (size_t k = 0; k < names.size(); ++k) {
        int d = layer.FindState(names[k].first);
        if (d < 0) return r.Fail(names[k].second, "no state '" + names[k].first + "' in layer '" + layer.name + "'");
        layer.anyState[k].destination = d;
      }
      // The first state is the fallback: the optional read leaves its name in place when the layer
      // gives no default.
      std::string def = layer.states[0].name;
      if (!r.String(lj, lp, "default", def, true)) return false;
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) return r.Fail(lp + ".default", "no state '" + def + "'");
      c.layers.push_back(std::move(layer));
    }
    return true;
  }
};

}  // namespace

// Clears the output before reading, so nothing from an earlier load survives. After a failure it
// holds whatever was read up to the error and should not be used.
bool AnimatorController::FromJson(const Json& j, const std::string& file, const ClipLibrary& clips,
                                  AnimatorController& out, AnimError& err) {
  out = AnimatorController{};
  out.file = file;
  // The controller borrows the skeleton from the clip library, and expanding masks in Layers needs
  // it set beforehand.
  out.skeleton = &clips.skeleton();
  // The loader takes an empty message to mean that no error has occurred, so an old one must not
  // be left in place.
  err = {};
  Loader l{JsonReader{file, err}, clips, out};
  if (!j.is_object()) return l.r.Fail("", "a controller must be an object");
  if (!l.r.String(j, "", "name", out.name)) return false;
  // The order matters, and the chain stops at the first step that fails.
  return l.Parameters(j) && l.Slots(j) && l.Layers(j);
}

// The path also serves as the file name in later error reports. If the file cannot be read, the
// output is left as it was.
bool AnimatorController::LoadFile(const std::string& path, const ClipLibrary& clips,
                                  AnimatorController& out, AnimError& err) {
  Json j;
  if (!ReadJsonFile(path, j, err)) return false;
  return FromJson(j, path, clips, out, err);
}

}  // namespace df
