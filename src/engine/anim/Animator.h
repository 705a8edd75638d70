#pragma once
// The animation controller on a character: runs its controller asset each frame (in the
// animation phase), writes the pose into the bone transforms below it, calls clip events
// as named handlers on its object, runs state behaviours and applies root motion.
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/anim/ClipRef.h"
#include "engine/anim/ControllerInstance.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"

namespace df {

class Animator : public Component {
  DF_COMPONENT(Animator)
 public:
  std::string controller;       // name under data/anim/controllers
  bool applyRootMotion = true;
  float speed = 1.0f;

  template <class V> void Fields(V& v) {
    v("controller", controller);
    v("applyRootMotion", applyRootMotion);
    v("speed", speed);
  }

  // Uses a controller directly (tests, code-built characters); rebinds the bones.
  void SetController(const AnimatorController* c);
  const AnimatorController* runtimeController() const { return _instance.controller(); }
  bool hasController() const { return _instance.controller() != nullptr; }
  // Finds the bone transforms again (after a body is rebuilt).
  void Rebind();
  // Back to the default states and parameter defaults.
  void Rebuild() { _instance.Reset(); }

  void SetTrigger(std::string_view name) { _instance.SetTrigger(name); }
  void ResetTrigger(std::string_view name) { _instance.ResetTrigger(name); }
  void SetBool(std::string_view name, bool v) { _instance.SetBool(name, v); }
  void SetInteger(std::string_view name, int v) { _instance.SetInteger(name, v); }
  void SetFloat(std::string_view name, float v) { _instance.SetFloat(name, v); }
  void SetFloat(std::string_view name, float v, float dampTime, float deltaTime) {
    _instance.SetFloat(name, v, dampTime, deltaTime);
  }
  bool GetBool(std::string_view name) const { return _instance.GetBool(name); }
  int GetInteger(std::string_view name) const { return _instance.GetInteger(name); }
  float GetFloat(std::string_view name) const { return _instance.GetFloat(name); }
  bool GetTrigger(std::string_view name) const { return _instance.GetTrigger(name); }

  int layerCount() const { return _instance.LayerCount(); }
  void SetLayerWeight(int layer, float w) { _instance.SetLayerWeight(layer, w); }
  float GetLayerWeight(int layer) const { return _instance.GetLayerWeight(layer); }
  bool IsInTransition(int layer) const { return _instance.IsInTransition(layer); }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const { return _instance.GetCurrentStateInfo(layer); }
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const { return _instance.GetNextStateInfo(layer); }
  AnimatorStateInfo GetCurrentStateInfo(int layer) const { return _instance.GetCurrentStateInfo(layer); }
  bool Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f) {
    return _instance.Play(state, layer, normalizedTime);
  }

  // Clip override table: the named slot plays `clip` from now on (nullptr restores it).
  bool SetOverride(std::string_view slot, const AnimationClip* clip) { return _instance.OverrideSlot(slot, clip); }
  bool SetOverride(std::string_view slot, const ClipRef& clip) { return SetOverride(slot, clip.get()); }
  void ClearOverrides();

  // Root motion of the last step, in world space; read inside OnAnimatorMove.
  const Vec3& deltaPosition() const { return _deltaPosition; }
  const Quat& deltaRotation() const { return _deltaRotation; }
  // Where root motion would put the root: position + deltaPosition.
  Vec3 rootPosition() const;

  // Bone transforms by skeleton index (nullptr when the body lacks the bone).
  Transform* GetBoneTransform(std::string_view bone) const;
  Transform* BoneTransform(int bone) const;

  // One animation step: the animation system calls this in the animation phase.
  void Step(float dt);
  // The step's clip events and state enters/exits. The animation system calls this once the
  // aim and look-at solvers have run, so a handler (a shot fired by a clip event) sees the
  // pose the player sees, not the bare clip's.
  void DispatchNotifications();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Bind(const AnimatorController* c);
  void CreateBehaviours();
  void ApplyRootMotion(const RootSample& root);

  ControllerInstance _instance;
  std::vector<Ref<GameObject>> _bones;
  std::vector<Vec3> _bodyRest;  // each bone's local position when bound (body proportions)
  std::vector<Vec3> _skeletonRest;
  // behaviours[layer][state] -> instances
  std::vector<std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>>> _behaviours;
  std::vector<AnimNotification> _notifications;
  Pose _pose;
  Vec3 _deltaPosition{0.0f};
  Quat _deltaRotation{1, 0, 0, 0};
  bool _registered = false;
  bool _steppedOnce = false;
};

}  // namespace df
