#pragma once
// One character's running copy of a controller: parameter values, the state of each
// layer, the clip override table. Update advances time and reports, in order, state
// entries, exits and clip events; EvaluatePose blends the layers into a local pose.
#include <string_view>
#include <vector>
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"

namespace df {

struct AnimNotification {
  enum class Kind { StateEnter, StateExit, Event };
  Kind kind = Kind::Event;
  int layer = 0;
  int state = -1;
  const ClipEvent* event = nullptr;  // Event only
  float weight = 1.0f;               // Event only: the clip's share of the layer
};

struct AnimatorStateInfo {
  const AnimState* state = nullptr;
  int index = -1;
  float normalizedTime = 0.0f;  // grows past 1 for loops: 1.5 is half-way through the 2nd cycle
  float length = 0.0f;          // seconds of one cycle
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view n) const { return state && state->name == n; }
};

class ControllerInstance {
 public:
  ControllerInstance() = default;
  explicit ControllerInstance(const AnimatorController* controller) { Init(controller); }
  void Init(const AnimatorController* controller);
  // Back to the default states and parameter defaults; overrides and weights stay.
  void Reset();
  const AnimatorController* controller() const { return _c; }

  float speed = 1.0f;  // multiplies the time of every layer

  // Parameters: a name the controller lacks, or of another type, is ignored (as the
  // platform does); the by-index forms are for callers that cached the index.
  int ParameterIndex(std::string_view name) const { return _c ? _c->FindParameter(name) : -1; }
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool v);
  void SetInteger(std::string_view name, int v);
  void SetFloat(std::string_view name, float v);
  void SetFloat(std::string_view name, float v, float dampTime, float deltaTime);
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool GetTrigger(std::string_view name) const;

  int LayerCount() const { return static_cast<int>(_layers.size()); }
  void SetLayerWeight(int layer, float w);
  float GetLayerWeight(int layer) const;
  bool IsInTransition(int layer) const;
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  // Jumps to a state at once (no cross-fade): exit of the old state, entry of the new one
  // are reported on the next Update.
  bool Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

  // Clip override table: slots by name. nullptr restores the controller's clip.
  bool OverrideSlot(std::string_view slot, const AnimationClip* clip);
  const AnimationClip* SlotClip(int slot) const { return _slotClips[slot]; }

  // Advances by `dt` seconds of scaled time. Appends notifications to `out` (cleared
  // first) in the order they happen; `rootDelta` receives the base layer's root motion of
  // this step in the character's frame.
  void Update(float dt, std::vector<AnimNotification>& out, RootSample& rootDelta);
  // The blended local pose of every bone.
  void EvaluatePose(Pose& out);

 private:
  struct Param {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;
  };
  struct Layer {
    int current = -1;
    float currentTime = 0.0f;  // normalised
    bool currentFresh = true;  // no time advanced yet: events at 0 still due
    int next = -1;
    float nextTime = 0.0f;
    bool nextFresh = true;
    float transitionElapsed = 0.0f;
    float transitionDuration = 0.0f;
    float weight = 1.0f;
    bool entered = false;
    int pendingExit = -1;  // set by Play, reported on the next Update
    bool pendingEnter = false;
  };

  const AnimParameter* Typed(std::string_view name, AnimParamType t, int& index) const;
  const AnimationClip* Clip(int slot) const { return _slotClips[slot]; }
  float StateLength(const AnimState& s);
  bool StateLoops(const AnimState& s) const;
  float StateSpeed(const AnimState& s) const;
  void MotionWeights(const AnimMotion& m, std::vector<float>& w) const;
  float PrevTime(int li) const { return _prevTime[li]; }
  bool ConditionsHold(const AnimTransition& t) const;
  void ConsumeTriggers(const AnimTransition& t);
  // Moves a state's normalised time on and reports its clip events and root motion.
  void AdvanceState(int li, int state, float& time, bool& fresh, float dt, float weight,
                    std::vector<AnimNotification>& out, RootSample* root);
  void StartTransition(int li, const AnimTransition& t, std::vector<AnimNotification>& out);
  void AddMotion(const AnimState& s, float time, const std::vector<bool>* mask, float w,
                 PoseAccumulator& acc);

  const AnimatorController* _c = nullptr;
  std::vector<Param> _params;
  std::vector<Layer> _layers;
  std::vector<const AnimationClip*> _slotClips;
  // Scratch, sized at Init so a frame allocates nothing.
  std::vector<float> _weights, _lengthWeights, _poseWeights;
  PoseAccumulator _acc;
  Pose _layerPose;
  std::vector<float> _prevTime;
  std::vector<int> _consumed;  // triggers used this step
};

}  // namespace df
