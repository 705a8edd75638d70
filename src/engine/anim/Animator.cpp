/*
 * Drives one character from its controller asset. Binding sets up the controller instance, matches
 * skeleton bones to transforms by name and creates the state behaviours. A step then advances the
 * instance, writes the pose into the bones and applies root motion, while the clip events and
 * state changes it gathered wait in a list for a separate dispatch. The bone, rest position and
 * pose arrays share the skeleton's bone index, so they must be rebuilt together.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"

namespace df {

DF_COMPONENT_IMPL(Animator)

const AnimationClip* FindLibraryClip(const std::string& name) {
  AnimationLibrary* lib = AnimationLibrary::Current();
  return lib ? lib->FindClip(name) : nullptr;
}

namespace {
// Searches depth first and returns the first match, so with duplicate names the child order
// decides. The starting transform itself is not tested.
Transform* FindByName(Transform& t, const std::string& name) {
  for (Transform* c : t.children()) {
    if (c->gameObject().name == name) return c;
    if (Transform* f = FindByName(*c, name)) return f;
  }
  return nullptr;
}
}  // namespace

void Animator::Awake() {
  // Room for a busy frame's state changes and events (a transition out of a state with clip
  // events is a handful), so the first hit mid-fight does not grow the list.
  constexpr std::size_t kUsualNotifications = 16;
  if (_notifications.capacity() < kUsualNotifications) _notifications.reserve(kUsualNotifications);
  // A controller already set through SetController wins over the name in the field.
  if (hasController() || controller.empty()) return;
  AnimationLibrary* lib = AnimationLibrary::Current();
  if (!lib) return;
  Bind(&lib->Controller(controller));
}

void Animator::OnEnable() {
  if (AnimationSystem* s = AnimationSystem::Current()) {
    s->Register(*this);
    _registered = true;
  }
}

void Animator::OnDisable() {
  // The flag makes a second call harmless, which OnDestroy relies on when the component was
  // disabled before.
  if (_registered)
    if (AnimationSystem* s = AnimationSystem::Current()) s->Unregister(*this);
  _registered = false;
}

void Animator::OnDestroy() { OnDisable(); }

void Animator::SetController(const AnimatorController* c) { Bind(c); }

// The instance must take the controller first, because both later calls read it back from there.
void Animator::Bind(const AnimatorController* c) {
  _instance.Init(c);
  Rebind();
  CreateBehaviours();
}

// The current local positions are taken as the body's rest, so call this while the bones are
// unposed. After a step they would hold the animated pose instead.
void Animator::Rebind() {
  _bones.clear();
  _bodyRest.clear();
  _skeletonRest.clear();
  const AnimatorController* c = _instance.controller();
  if (!c || !c->skeleton) return;
  const Skeleton& sk = *c->skeleton;
  for (const SkeletonBone& b : sk.bones) {
    Transform* t = FindByName(transform(), b.name);
    // A bone the body lacks still gets an entry, with an empty reference, so later indices keep
    // matching the skeleton.
    _bones.emplace_back(t ? &t->gameObject() : nullptr);
    _bodyRest.push_back(t ? t->localPosition() : b.restPosition);
    _skeletonRest.push_back(b.restPosition);
  }
  _pose.resize(sk.BoneCount());
}

void Animator::CreateBehaviours() {
  _behaviours.clear();
  const AnimatorController* c = _instance.controller();
  AnimationLibrary* lib = AnimationLibrary::Current();
  if (!c) return;
  // The table is sized even without a library, because dispatch indexes it by layer and state.
  _behaviours.resize(c->layers.size());
  for (size_t li = 0; li < c->layers.size(); ++li) {
    _behaviours[li].resize(c->layers[li].states.size());
    if (!lib) continue;
    for (size_t si = 0; si < c->layers[li].states.size(); ++si)
      for (size_t bi = 0; bi < c->layers[li].states[si].behaviours.size(); ++bi) {
        ReadContext ctx;
        ctx.file = c->file;
        // Names the entry's place in the controller file, for example
        // "layers[0].states[2].behaviours[1]".
        ctx.objectPath = "layers[" + std::to_string(li) + "].states[" + std::to_string(si) +
                         "].behaviours[" + std::to_string(bi) + "]";
        _behaviours[li][si].push_back(lib->behaviours.Create(c->layers[li].states[si].behaviours[bi], ctx));
      }
  }
}

void Animator::ClearOverrides() {
  const AnimatorController* c = _instance.controller();
  if (!c) return;
  for (const ClipSlot& s : c->slots) _instance.OverrideSlot(s.name, nullptr);
}

Transform* Animator::BoneTransform(int bone) const {
  if (bone < 0 || bone >= static_cast<int>(_bones.size())) return nullptr;
  GameObject* go = _bones[bone].Get();
  return go ? &go->transform() : nullptr;
}

Transform* Animator::GetBoneTransform(std::string_view bone) const {
  const AnimatorController* c = _instance.controller();
  return c && c->skeleton ? BoneTransform(c->skeleton->FindBone(bone)) : nullptr;
}

// Meant for use inside OnAnimatorMove, before this step's delta has been added to the transform.
Vec3 Animator::rootPosition() const { return transform().position() + _deltaPosition; }

void Animator::Step(float dt) {
  if (!_instance.controller()) return;
  // A body built after this animator woke (component order) is picked up here.
  if (!_steppedOnce) {
    _steppedOnce = true;
    Rebind();
  }
  _instance.speed = speed;
  RootSample root;
  _instance.Update(dt, _notifications, root);
  _instance.EvaluatePose(_pose);
  for (size_t b = 0; b < _bones.size(); ++b) {
    GameObject* go = _bones[b].Get();
    if (!go) continue;
    // Clip positions are authored on the shared skeleton; a bigger body moves its bones
    // by the same offsets scaled to its own proportions.
    Vec3 offset = _pose[b].position - _skeletonRest[b];
    // With a skeleton rest length of 0.4 and a body rest length of 0.5 the scale is 1.25, so a
    // clip offset of 0.1 moves the bone 0.125. A rest length near zero gives no usable ratio, so
    // the offset is then taken unscaled.
    float sr = glm::length(_skeletonRest[b]);
    float scale = sr > 1e-5f ? glm::length(_bodyRest[b]) / sr : 1.0f;
    go->transform().SetLocalPositionAndRotation(_bodyRest[b] + offset * scale, _pose[b].rotation);
  }
  ApplyRootMotion(root);
}

void Animator::DispatchNotifications() {
  for (size_t i = 0; i < _notifications.size(); ++i) {
    // Taken by value, so the entry stays valid even if the list grows while a handler runs.
    const AnimNotification n = _notifications[i];
    if (n.kind == AnimNotification::Kind::Event) {
      const ClipEvent& e = *n.event;
      CallArg arg;
      switch (e.arg) {
        case ClipEvent::Arg::None: break;
        case ClipEvent::Arg::Int: arg = e.intArg; break;
        case ClipEvent::Arg::Float: arg = e.floatArg; break;
        case ClipEvent::Arg::String: arg = e.stringArg; break;
      }
      // Index loop: a handler may add components; destruction waits for the frame's end.
      GameObject& go = gameObject();
      for (size_t k = 0; k < go.components().size(); ++k) go.components()[k]->CallHandler(e.name, arg);
      continue;
    }
    if (n.layer >= static_cast<int>(_behaviours.size())) continue;
    auto& list = _behaviours[n.layer][n.state];
    if (list.empty()) continue;
    AnimatorStateInfo info = _instance.GetCurrentStateInfo(n.layer);
    // During a fade from state 2 to state 5 the current info is for 2, so the enter of 5 takes its
    // info from the next state.
    if (info.index != n.state) {
      AnimatorStateInfo next = _instance.GetNextStateInfo(n.layer);
      if (next.index == n.state) {
        info = next;
      } else {
        // A state already left: it ran to the end of its fade.
        info = AnimatorStateInfo{};
        info.state = &_instance.controller()->layers[n.layer].states[n.state];
        info.index = n.state;
        info.normalizedTime = 1.0f;
      }
    }
    for (auto& b : list) {
      if (n.kind == AnimNotification::Kind::StateEnter) b->OnStateEnter(*this, info, n.layer);
      else b->OnStateExit(*this, info, n.layer);
    }
  }
  // Sent once: an animator woken by another's handler must not replay its last step's.
  _notifications.clear();
}

void Animator::ApplyRootMotion(const RootSample& root) {
  Transform& t = transform();
  float s = t.lossyScale().y;
  // Both deltas are stored before the callbacks below, which read them. The y scale stands for the
  // whole body: at scale 2, a root movement of 0.1 becomes 0.2 in the world.
  _deltaPosition = t.rotation() * root.position * s;
  _deltaRotation = glm::angleAxis(glm::radians(root.yaw), Vec3(0, 1, 0));
  // A component that takes root motion itself gets the delta instead of the transform.
  bool handled = false;
  GameObject& go = gameObject();
  for (size_t k = 0; k < go.components().size(); ++k) {
    Component* c = go.components()[k].get();
    if (c->Type().hasRootMotionCallback && c->enabled()) {
      handled = true;
      c->OnAnimatorMove();
    }
  }
  // One enabled component with the callback is enough to leave the transform alone, whatever
  // applyRootMotion says.
  if (handled || !applyRootMotion) return;
  if (root.position != Vec3(0.0f)) t.SetPosition(t.position() + _deltaPosition);
  if (root.yaw != 0.0f) t.SetRotation(t.rotation() * _deltaRotation);
}

}  // namespace df
