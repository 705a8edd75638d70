#pragma once
// The controller asset: parameters, clip slots, layers of states with transitions.
// Everything is resolved to indices at load, so the per-frame state machine never looks a
// name up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <glm/glm.hpp>
#include "engine/anim/AnimJson.h"
#include "engine/anim/ClipLibrary.h"

namespace df {

enum class AnimParamType { Float, Int, Bool, Trigger };
const char* AnimParamTypeName(AnimParamType t);

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct AnimTransition {
  int destination = -1;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;   // normalised time of the source state
  float duration = 0.1f;   // seconds of cross-fade
  float offset = 0.0f;     // normalised start time of the destination
  bool canTransitionToSelf = false;  // any-state transitions only
};

// A clip slot is a named place for a clip; an override table swaps the clip at run time.
struct ClipSlot {
  std::string name;
  const AnimationClip* clip = nullptr;
};

struct BlendChild {
  int slot = -1;
  float threshold = 0.0f;        // 1D
  glm::vec2 position{0.0f};      // 2D
};

struct AnimMotion {
  // None plays nothing: a layer in such a state passes the layers below through.
  enum class Kind { None, Clip, Blend1D, Blend2D };
  Kind kind = Kind::Clip;
  int slot = -1;                 // Clip
  int parameterX = -1, parameterY = -1;  // blend parameters (floats)
  std::vector<BlendChild> children;      // 1D sorted by threshold
};

// A state behaviour attached in data; the object side creates it by type name.
struct BehaviourEntry {
  std::string type;
  // The remaining members, read by the behaviour's field declaration; null when there are none.
  std::shared_ptr<const Json> fields;
};

struct AnimState {
  std::string name;
  AnimMotion motion;
  float speed = 1.0f;
  int speedParameter = -1;  // float multiplier of `speed`
  std::vector<BehaviourEntry> behaviours;
  std::vector<AnimTransition> transitions;
};

enum class LayerBlending { Override, Additive };

struct AnimLayer {
  std::string name;
  LayerBlending blending = LayerBlending::Override;
  float defaultWeight = 1.0f;
  std::vector<bool> mask;  // empty: every bone
  std::string maskName;
  int defaultState = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> anyState;

  int FindState(std::string_view name) const;
};

class AnimatorController {
 public:
  std::string name;
  std::string file;
  const Skeleton* skeleton = nullptr;
  std::vector<AnimParameter> parameters;
  std::vector<ClipSlot> slots;
  std::vector<AnimLayer> layers;

  int FindParameter(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  int FindLayer(std::string_view name) const;

  // See data/anim/controllers for the format. Clips are looked up in `clips`; any
  // unknown clip, bone, state or parameter, or a parameter used with the wrong type, fails
  // the load naming the field.
  static bool FromJson(const Json& j, const std::string& file, const ClipLibrary& clips,
                       AnimatorController& out, AnimError& err);
  static bool LoadFile(const std::string& path, const ClipLibrary& clips,
                       AnimatorController& out, AnimError& err);
};

}  // namespace df
