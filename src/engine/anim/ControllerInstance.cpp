/*
 * Runs a layered animation state machine. Update advances each layer's current state and, during a
 * cross-fade, the next one, then picks at most one transition per layer; EvaluatePose turns the
 * resulting times and weights into bone transforms without moving time. Both work on normalised
 * time, where 1 is one pass through the motion, so blended clips of different lengths stay in
 * phase. Clips are reached through the slot table, so an override affects timing, events and pose
 * together. Until the first Update or Play a layer has no current state and adds nothing to the
 * pose.
 */
#include "engine/anim/ControllerInstance.h"
#include <algorithm>
#include <cmath>
#include "engine/anim/BlendTree.h"

namespace df {

// A null controller leaves no layers, so the layer range checks turn the other calls into no-ops.
// Default weights are set before Reset, which carries them over.
void ControllerInstance::Init(const AnimatorController* controller) {
  _c = controller;
  _slotClips.clear();
  _layers.clear();
  if (!_c) return;
  for (const ClipSlot& s : _c->slots) _slotClips.push_back(s.clip);
  _layers.resize(_c->layers.size());
  for (size_t i = 0; i < _layers.size(); ++i) _layers[i].weight = _c->layers[i].defaultWeight;
  size_t maxChildren = 1;
  for (const AnimLayer& l : _c->layers)
    for (const AnimState& s : l.states) maxChildren = std::max(maxChildren, s.motion.children.size());
  _weights.reserve(maxChildren);
  _lengthWeights.reserve(maxChildren);
  _poseWeights.reserve(maxChildren);
  _prevTime.assign(_layers.size(), 0.0f);
  _consumed.reserve(8);
  int bones = _c->skeleton ? _c->skeleton->BoneCount() : 0;
  _acc.Reset(bones);
  _layerPose.resize(bones);
  Reset();
}

// Clearing the layers drops cross-fades and pending notifications without reporting exits; the
// next Update enters the default states afresh.
void ControllerInstance::Reset() {
  if (!_c) return;
  _params.assign(_c->parameters.size(), Param{});
  for (size_t i = 0; i < _params.size(); ++i) {
    const AnimParameter& p = _c->parameters[i];
    _params[i].f = p.defaultFloat;
    _params[i].i = p.defaultInt;
    _params[i].b = p.defaultBool;
  }
  for (Layer& l : _layers) {
    float w = l.weight;
    l = Layer{};
    l.weight = w;
  }
}

const AnimParameter* ControllerInstance::Typed(std::string_view name, AnimParamType t,
                                               int& index) const {
  // ParameterIndex gives -1 without a controller, so the test below returns before _c is
  // dereferenced.
  index = ParameterIndex(name);
  if (index < 0 || _c->parameters[index].type != t) return nullptr;
  return &_c->parameters[index];
}

void ControllerInstance::SetTrigger(std::string_view n) {
  int i;
  if (Typed(n, AnimParamType::Trigger, i)) _params[i].b = true;
}
void ControllerInstance::ResetTrigger(std::string_view n) {
  int i;
  if (Typed(n, AnimParamType::Trigger, i)) _params[i].b = false;
}
void ControllerInstance::SetBool(std::string_view n, bool v) {
  int i;
  if (Typed(n, AnimParamType::Bool, i)) _params[i].b = v;
}
void ControllerInstance::SetInteger(std::string_view n, int v) {
  int i;
  if (Typed(n, AnimParamType::Int, i)) _params[i].i = v;
}
void ControllerInstance::SetFloat(std::string_view n, float v) {
  int i;
  if (Typed(n, AnimParamType::Float, i)) {
    // A direct set drops the damping velocity, so a later damped call starts from rest.
    _params[i].f = v;
    _params[i].velocity = 0.0f;
  }
}
// Moves the value towards v, with the velocity kept in the parameter between calls; it has to be
// called each frame to go on approaching the target.
void ControllerInstance::SetFloat(std::string_view n, float v, float dampTime, float dt) {
  int i;
  if (Typed(n, AnimParamType::Float, i))
    _params[i].f = SmoothDamp(_params[i].f, v, _params[i].velocity, dampTime, dt);
}
bool ControllerInstance::GetBool(std::string_view n) const {
  int i;
  return Typed(n, AnimParamType::Bool, i) ? _params[i].b : false;
}
bool ControllerInstance::GetTrigger(std::string_view n) const {
  int i;
  return Typed(n, AnimParamType::Trigger, i) ? _params[i].b : false;
}
int ControllerInstance::GetInteger(std::string_view n) const {
  int i;
  return Typed(n, AnimParamType::Int, i) ? _params[i].i : 0;
}
float ControllerInstance::GetFloat(std::string_view n) const {
  int i;
  return Typed(n, AnimParamType::Float, i) ? _params[i].f : 0.0f;
}

void ControllerInstance::SetLayerWeight(int layer, float w) {
  if (layer >= 0 && layer < LayerCount()) _layers[layer].weight = std::clamp(w, 0.0f, 1.0f);
}
float ControllerInstance::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  // The base layer reports full weight whatever SetLayerWeight stored, matching how EvaluatePose
  // treats it.
  return layer == 0 ? 1.0f : _layers[layer].weight;
}
bool ControllerInstance::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && _layers[layer].next >= 0;
}

// A blend takes its looping from its first child, so the children should agree; a state without
// motion counts as looping.
bool ControllerInstance::StateLoops(const AnimState& s) const {
  if (s.motion.kind == AnimMotion::Kind::None) return true;
  int slot = s.motion.kind == AnimMotion::Kind::Clip ? s.motion.slot : s.motion.children[0].slot;
  return Clip(slot)->loop;
}

float ControllerInstance::StateSpeed(const AnimState& s) const {
  float sp = s.speed;
  if (s.speedParameter >= 0) sp *= _params[s.speedParameter].f;
  return sp;
}

// Callers deal with None and Clip first, since whatever is not Blend1D is treated as a
// two-parameter blend.
void ControllerInstance::MotionWeights(const AnimMotion& m, std::vector<float>& w) const {
  if (m.kind == AnimMotion::Kind::Blend1D)
    Blend1DWeights(m.children, _params[m.parameterX].f, w);
  else
    Blend2DWeights(m.children, {_params[m.parameterX].f, _params[m.parameterY].f}, w);
}

// Length in seconds of one cycle under the current parameters. A blend weights its children's
// lengths: 0.25 of a 1.0 s clip and 0.75 of a 0.8 s clip give 0.85 s. A state without motion
// counts as 1 s, so at speed 1 its exit times read as seconds.
float ControllerInstance::StateLength(const AnimState& s) {
  if (s.motion.kind == AnimMotion::Kind::None) return 1.0f;
  if (s.motion.kind == AnimMotion::Kind::Clip) return Clip(s.motion.slot)->length;
  MotionWeights(s.motion, _lengthWeights);
  float len = 0.0f;
  for (size_t i = 0; i < s.motion.children.size(); ++i)
    len += _lengthWeights[i] * Clip(s.motion.children[i].slot)->length;
  return len;
}

AnimatorStateInfo ControllerInstance::GetCurrentStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= LayerCount() || _layers[layer].current < 0) return info;
  const Layer& l = _layers[layer];
  const AnimState& s = _c->layers[layer].states[l.current];
  info.state = &s;
  info.index = l.current;
  info.normalizedTime = l.currentTime;
  // StateLength is non-const only because it fills the _lengthWeights scratch buffer.
  info.length = const_cast<ControllerInstance*>(this)->StateLength(s);
  info.speed = StateSpeed(s);
  info.loop = StateLoops(s);
  return info;
}

AnimatorStateInfo ControllerInstance::GetNextStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!IsInTransition(layer)) return info;
  const Layer& l = _layers[layer];
  const AnimState& s = _c->layers[layer].states[l.next];
  info.state = &s;
  info.index = l.next;
  info.normalizedTime = l.nextTime;
  info.length = const_cast<ControllerInstance*>(this)->StateLength(s);
  info.speed = StateSpeed(s);
  info.loop = StateLoops(s);
  return info;
}

bool ControllerInstance::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer < 0 || layer >= LayerCount()) return false;
  int s = _c->layers[layer].FindState(state);
  if (s < 0) return false;
  Layer& l = _layers[layer];
  // The first exit recorded since the last Update wins. With A running, Play B then Play C reports
  // the exit of A and the entry of C; B is not reported.
  if (l.entered && l.pendingExit < 0) l.pendingExit = l.current;
  if (l.next >= 0 && l.pendingExit < 0) l.pendingExit = l.next;
  // Marks the layer as entered so that Update does not put the default state over this one.
  l.entered = true;
  l.current = s;
  l.currentTime = normalizedTime;
  l.currentFresh = true;
  l.next = -1;
  l.pendingEnter = true;
  return true;
}

bool ControllerInstance::OverrideSlot(std::string_view slot, const AnimationClip* clip) {
  int i = _c ? _c->FindSlot(slot) : -1;
  if (i < 0) return false;
  // Normalised time is left alone, so a state at 0.5 goes from 1 s into a 2 s clip to 1.5 s into a
  // 3 s one.
  _slotClips[i] = clip ? clip : _c->slots[i].clip;
  return true;
}

// All conditions must hold, and an empty list holds. If and IfNot read the flag that Bool and
// Trigger parameters share.
bool ControllerInstance::ConditionsHold(const AnimTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const Param& p = _params[c.parameter];
    const AnimParameter& def = _c->parameters[c.parameter];
    float v = def.type == AnimParamType::Int ? static_cast<float>(p.i) : p.f;
    switch (c.mode) {
      case ConditionMode::If: if (!p.b) return false; break;
      case ConditionMode::IfNot: if (p.b) return false; break;
      case ConditionMode::Greater: if (!(v > c.threshold)) return false; break;
      case ConditionMode::Less: if (!(v < c.threshold)) return false; break;
      // Equality compares integers against the rounded threshold, so 2.6 matches 3.
      case ConditionMode::Equals: if (p.i != static_cast<int>(std::lround(c.threshold))) return false; break;
      case ConditionMode::NotEqual: if (p.i == static_cast<int>(std::lround(c.threshold))) return false; break;
    }
  }
  return true;
}

void ControllerInstance::ConsumeTriggers(const AnimTransition& t) {
  // Cleared once every layer has looked: a trigger shared by an upper-body layer and a
  // right-arm layer moves both in the same frame, whichever of them is weighted in.
  for (const TransitionCondition& c : t.conditions)
    if (_c->parameters[c.parameter].type == AnimParamType::Trigger) _consumed.push_back(c.parameter);
}

// The time moves first, then events and root motion are gathered over the span from the old time
// to the new one. The weight is this state's share of the cross-fade, not the layer's weight.
void ControllerInstance::AdvanceState(int li, int state, float& time, bool& fresh, float dt,
                                      float weight, std::vector<AnimNotification>& out,
                                      RootSample* root) {
  const AnimState& s = _c->layers[li].states[state];
  float len = StateLength(s);
  float from = time;
  // Seconds become a fraction of the cycle: 0.5 s of a 2 s motion at speed 1 is a step of 0.25. A
  // zero length holds the time still instead of dividing by zero.
  float step = len > 0.0f ? dt * StateSpeed(s) / len : 0.0f;
  float to = from + step;
  bool includeFrom = fresh;
  // A paused step keeps the flag, so events at the start time are still due when time moves again.
  if (dt > 0.0f) fresh = false;
  time = to;
  // A faded-out upper layer keeps advancing and changing state but reports no clip events.
  bool events = li == 0 || _layers[li].weight > 0.0f;
  auto emit = [&](const ClipEvent& e) {
    out.push_back({AnimNotification::Kind::Event, li, state, &e, weight});
  };
  auto addRoot = [&](const AnimationClip* c, float w) {
    if (!root || w <= 0.0f || !c->HasRootMotion()) return;
    // Each clip converts the shared normalised span with its own length, so blended children cover
    // the same part of their cycles.
    RootSample d = c->RootDelta(from * c->length, to * c->length);
    root->position += d.position * w;
    root->yaw += d.yaw * w;
  };
  if (s.motion.kind == AnimMotion::Kind::None) return;
  if (s.motion.kind == AnimMotion::Kind::Clip) {
    const AnimationClip* c = Clip(s.motion.slot);
    // The second case lets a newly entered state with zero speed still report an event at its
    // start time.
    if (events && (step > 0.0f || (includeFrom && dt > 0.0f)))
      c->ForEachEvent(from * c->length, to * c->length, includeFrom, emit);
    addRoot(c, weight);
    return;
  }
  MotionWeights(s.motion, _weights);
  // Only the heaviest child of a blend reports events, so a walk blended with a run does
  // not play two footsteps.
  size_t dominant = 0;
  for (size_t i = 1; i < _weights.size(); ++i)
    if (_weights[i] > _weights[dominant]) dominant = i;
  for (size_t i = 0; i < s.motion.children.size(); ++i) {
    const AnimationClip* c = Clip(s.motion.children[i].slot);
    if (i == dominant && events && (step > 0.0f || (includeFrom && dt > 0.0f)))
      c->ForEachEvent(from * c->length, to * c->length, includeFrom, emit);
    addRoot(c, weight * _weights[i]);
  }
}

// Entry of the destination is reported at once; exit of the source follows when the cross-fade
// ends, or right here for an instant change.
void ControllerInstance::StartTransition(int li, const AnimTransition& t,
                                         std::vector<AnimNotification>& out) {
  Layer& l = _layers[li];
  ConsumeTriggers(t);
  if (l.next >= 0) {
    // Interrupted: the fading-out source stops here and the old destination becomes the
    // source of the new cross-fade.
    out.push_back({AnimNotification::Kind::StateExit, li, l.current, nullptr, 1.0f});
    // With A fading to B when C is taken, A exits, B becomes current with its time kept, and C
    // becomes next.
    l.current = l.next;
    l.currentTime = l.nextTime;
    l.currentFresh = l.nextFresh;
    l.next = -1;
  }
  out.push_back({AnimNotification::Kind::StateEnter, li, t.destination, nullptr, 1.0f});
  // Instant changes never set next, which keeps the duration positive wherever the blend divides
  // by it.
  if (t.duration <= 0.0f) {
    out.push_back({AnimNotification::Kind::StateExit, li, l.current, nullptr, 1.0f});
    l.current = t.destination;
    l.currentTime = t.offset;
    l.currentFresh = true;
    return;
  }
  l.next = t.destination;
  l.nextTime = t.offset;
  l.nextFresh = true;
  l.transitionElapsed = 0.0f;
  l.transitionDuration = t.duration;
}

// Layers run in index order, each one advancing before its transitions are tested, so conditions
// see the times of this step.
void ControllerInstance::Update(float dt, std::vector<AnimNotification>& out, RootSample& rootDelta) {
  out.clear();
  rootDelta = {};
  if (!_c) return;
  dt *= speed;
  for (int li = 0; li < LayerCount(); ++li) {
    Layer& l = _layers[li];
    const AnimLayer& def = _c->layers[li];
    // The first Update enters the default state, unless Play has already chosen one.
    if (!l.entered) {
      l.entered = true;
      l.current = def.defaultState;
      l.currentTime = 0.0f;
      l.currentFresh = true;
      out.push_back({AnimNotification::Kind::StateEnter, li, l.current, nullptr, 1.0f});
    }
    if (l.pendingExit >= 0) {
      out.push_back({AnimNotification::Kind::StateExit, li, l.pendingExit, nullptr, 1.0f});
      l.pendingExit = -1;
    }
    if (l.pendingEnter) {
      out.push_back({AnimNotification::Kind::StateEnter, li, l.current, nullptr, 1.0f});
      l.pendingEnter = false;
    }

    // The blend is taken before elapsed time grows, so this step's events and root motion use the
    // weights from its start.
    float blend = l.next >= 0 ? std::clamp(l.transitionElapsed / l.transitionDuration, 0.0f, 1.0f) : 0.0f;
    RootSample* root = li == 0 ? &rootDelta : nullptr;
    // The time before the step, needed below to tell whether an exit time was passed during it.
    _prevTime[li] = l.currentTime;
    AdvanceState(li, l.current, l.currentTime, l.currentFresh, dt, 1.0f - blend, out, root);
    if (l.next >= 0) {
      AdvanceState(li, l.next, l.nextTime, l.nextFresh, dt, blend, out, root);
      // The absolute value lets a cross-fade finish even when a negative speed runs time
      // backwards.
      l.transitionElapsed += std::fabs(dt);
      if (l.transitionElapsed >= l.transitionDuration) {
        out.push_back({AnimNotification::Kind::StateExit, li, l.current, nullptr, 1.0f});
        l.current = l.next;
        l.currentTime = l.nextTime;
        l.currentFresh = l.nextFresh;
        l.next = -1;
        _prevTime[li] = l.currentTime;  // exit times count from the next frame on
      }
    }

    const AnimTransition* taken = nullptr;
    // Any-state transitions come first and are tested during a cross-fade too, which is how one
    // gets interrupted. The first match in list order wins.
    for (const AnimTransition& t : def.anyState) {
      // Without this, a condition that stays true would restart the fade to the same state on
      // every step.
      if (t.destination == l.next) continue;
      if (t.destination == l.current && !t.canTransitionToSelf) continue;
      if (ConditionsHold(t) && (!t.hasExitTime || l.currentTime >= t.exitTime)) {
        taken = &t;
        break;
      }
    }
    // A state's own transitions wait until no cross-fade is running. If one finished in this step,
    // the new state is tested straight away.
    if (!taken && l.next < 0) {
      const AnimState& s = def.states[l.current];
      bool loops = StateLoops(s);
      float prev = _prevTime[li], cur = l.currentTime;
      for (const AnimTransition& t : s.transitions) {
        if (t.hasExitTime) {
          bool reached;
          // With exit time 0.75, a step from 1.7 to 1.8 gives k = 1 and crosses 1.75, so the exit
          // is offered. The next step starts at 1.8, past 1.75, and waits for 2.75.
          if (loops && t.exitTime < 1.0f) {
            // Each cycle offers the exit once, as the time passes it.
            float k = std::floor(cur - t.exitTime);
            reached = k >= 0.0f && prev < k + t.exitTime && cur >= k + t.exitTime;
          } else {
            // One-shot motions, and exit times of 1 or more, stay open once reached, so a
            // condition that comes true later can still take the exit.
            reached = cur >= t.exitTime;
          }
          if (!reached) continue;
        }
        if (ConditionsHold(t)) {
          taken = &t;
          break;
        }
      }
    }
    // Taken after the layer has advanced, so the destination stands at its offset until the next
    // Update.
    if (taken) StartTransition(li, *taken, out);
  }
  // Clearing waits until all layers are done. A trigger that no transition used stays set for
  // later steps.
  for (int p : _consumed) _params[p].b = false;
  _consumed.clear();
}

// Adds one state's clips to the accumulator, scaled by its share of the cross-fade. The weights
// are worked out again from the current parameters, so a change made after Update already shows in
// the pose.
void ControllerInstance::AddMotion(const AnimState& s, float time, const std::vector<bool>* mask,
                                   float w, PoseAccumulator& acc) {
  if (w <= 0.0f || s.motion.kind == AnimMotion::Kind::None) return;
  const Skeleton& sk = *_c->skeleton;
  if (s.motion.kind == AnimMotion::Kind::Clip) {
    const AnimationClip* c = Clip(s.motion.slot);
    c->Sample(time * c->length, sk, mask, w, acc);
    return;
  }
  MotionWeights(s.motion, _poseWeights);
  for (size_t i = 0; i < s.motion.children.size(); ++i) {
    if (_poseWeights[i] <= 0.0f) continue;
    const AnimationClip* c = Clip(s.motion.children[i].slot);
    c->Sample(time * c->length, sk, mask, w * _poseWeights[i], acc);
  }
}

// Layers apply in index order on top of the result so far, so a later Override layer covers
// earlier ones. The base layer resolves straight into the output, whatever its blending mode.
void ControllerInstance::EvaluatePose(Pose& out) {
  if (!_c || !_c->skeleton) return;
  const Skeleton& sk = *_c->skeleton;
  int n = sk.BoneCount();
  out.resize(n);
  // Starting from rest gives a full pose even when no layer has been entered.
  for (int b = 0; b < n; ++b) out[b] = {sk.bones[b].restPosition, sk.bones[b].restRotation};
  for (int li = 0; li < LayerCount(); ++li) {
    const Layer& l = _layers[li];
    const AnimLayer& def = _c->layers[li];
    float lw = li == 0 ? 1.0f : l.weight;
    if (lw <= 0.0f || l.current < 0) continue;
    // An empty mask means the layer covers all bones.
    const std::vector<bool>* mask = def.mask.empty() ? nullptr : &def.mask;
    float blend = l.next >= 0 ? std::clamp(l.transitionElapsed / l.transitionDuration, 0.0f, 1.0f) : 0.0f;
    _acc.Reset(n);
    AddMotion(def.states[l.current], l.currentTime, mask, 1.0f - blend, _acc);
    if (l.next >= 0) AddMotion(def.states[l.next], l.nextTime, mask, blend, _acc);
    if (li == 0) {
      _acc.Resolve(out);
      continue;
    }
    // Rest is refilled for each upper layer so that nothing carries over from the previous one.
    for (int b = 0; b < n; ++b) _layerPose[b] = {sk.bones[b].restPosition, sk.bones[b].restRotation};
    _acc.Resolve(_layerPose);
    for (int b = 0; b < n; ++b) {
      if (mask && !(*mask)[b]) continue;
      // A state without motion contributes nothing, so fading to or from it fades the
      // layer's share of each bone.
      float w = lw * std::min(_acc.RotationWeight(b), 1.0f);
      // The share combines layer weight and accumulated clip weight: a layer at 0.5 halfway
      // through a fade from a state without motion, with 0.5 gathered for the bone, moves it by
      // 0.25.
      if (w <= 0.0f) continue;
      if (def.blending == LayerBlending::Override) {
        out[b].rotation = glm::slerp(out[b].rotation, _layerPose[b].rotation, w);
        out[b].position = glm::mix(out[b].position, _layerPose[b].position, w);
      } else {
        // An additive layer counts as its difference from the rest pose, so a bone it leaves at
        // rest gives the identity and changes nothing.
        glm::quat d = glm::inverse(sk.bones[b].restRotation) * _layerPose[b].rotation;
        // The rotation difference is scaled by turning from identity towards it, then multiplied
        // on the right to act in the bone's own frame.
        out[b].rotation = out[b].rotation * glm::slerp(glm::quat(1, 0, 0, 0), d, w);
        // Positions add the scaled offset: rest at 1.0, layer at 1.2 and weight 0.5 move the bone
        // by 0.1.
        out[b].position += (_layerPose[b].position - sk.bones[b].restPosition) * w;
      }
    }
  }
}

}  // namespace df
