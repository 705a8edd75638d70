/*
 * Builds a body for each of a fixed set of bones and moves the pose between animation and physics.
 * While alive, the bodies are kinematic and are placed on the bones after each animation update.
 * After a kill they become dynamic, FixedUpdate holds them together at the joints, and
 * AfterAnimation blends the bones toward them. The muscle offsets measured in Build convert both
 * ways, and _dynamic records which side the bodies are on, so a change of state is acted on once.
 */
#include "engine/anim/Ragdoll.h"
#include <algorithm>
#include <cmath>
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IkMath.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#if DAYFALL_ANIM_HAS_PHYSICS
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#endif

namespace df {

DF_COMPONENT_IMPL(Ragdoll)

namespace {

// One row per muscle. A null endBone means the segment runs from the bone along its own up axis
// for `extend`.
struct MuscleShape {
  const char* bone;     // target bone, start of the segment
  const char* endBone;  // end of the segment
  int parent;
  float radius;
  float extend;  // extra length past the end bone (hands, feet, the top of the head)
};

// Parent first, in the order of Ragdoll::MuscleIndex.
constexpr MuscleShape kShapes[Ragdoll::MuscleCount] = {
    {"Hips", "Spine", -1, 0.14f, 0.0f},
    {"Spine", "Neck", Ragdoll::Hips, 0.15f, 0.0f},
    {"Head", nullptr, Ragdoll::Spine, 0.11f, 0.22f},
    {"LeftUpperArm", "LeftLowerArm", Ragdoll::Spine, 0.055f, 0.0f},
    {"LeftLowerArm", "LeftHand", Ragdoll::LeftUpperArm, 0.05f, 0.12f},
    {"RightUpperArm", "RightLowerArm", Ragdoll::Spine, 0.055f, 0.0f},
    {"RightLowerArm", "RightHand", Ragdoll::RightUpperArm, 0.05f, 0.12f},
    {"LeftUpperLeg", "LeftLowerLeg", Ragdoll::Hips, 0.075f, 0.0f},
    {"LeftLowerLeg", "LeftFoot", Ragdoll::LeftUpperLeg, 0.06f, 0.08f},
    {"RightUpperLeg", "RightLowerLeg", Ragdoll::Hips, 0.075f, 0.0f},
    {"RightLowerLeg", "RightFoot", Ragdoll::RightUpperLeg, 0.06f, 0.08f},
};

// Matrix form of the cross product: Skew(v) * x equals cross(v, x). The arguments are listed
// column by column.
glm::mat3 Skew(const Vec3& v) {
  return glm::mat3(0, v.z, -v.y, -v.z, 0, v.x, v.y, -v.x, 0);
}

}  // namespace

void Ragdoll::OnEnable() {
  if (AnimationSystem* s = AnimationSystem::Current()) {
    s->Register(*this);
    _registered = true;
  }
}

void Ragdoll::OnDisable() {
  if (_registered)
    if (AnimationSystem* s = AnimationSystem::Current()) s->Unregister(*this);
  // OnDestroy calls OnDisable as well; clearing the flag makes a repeated call skip Unregister.
  _registered = false;
}

void Ragdoll::Start() {
  // An explicit Build made before Start is kept.
  if (built() || !buildOnStart) return;
  if (Animator* a = gameObject().GetComponentInChildren<Animator>(true)) Build(*a);
}

// The physics share of the pose: 0 while alive, 0.25 after a quarter second of a one second kill,
// then held at 1. A duration of zero or less gives full physics at once.
float Ragdoll::killBlend() const {
  if (state != RagdollState::Dead) return 0.0f;
  float d = stateSettings.killDuration;
  return d <= 0.0f ? 1.0f : std::clamp(_sinceKill / d, 0.0f, 1.0f);
}

// Measures the animator's current bones, so the pose held now sets the segment lengths, offsets
// and joint points. The first loop creates the bodies and sums their volumes; the second needs
// that sum to share out the mass.
void Ragdoll::Build(Animator& animator) {
#if DAYFALL_ANIM_HAS_PHYSICS
  if (GameObject* old = _root.Get()) old->world().Destroy(old);
  muscles.clear();
  animator.Rebind();
  World& world = gameObject().world();
  GameObject* root = world.CreateGameObject("Ragdoll", &transform());
  int layer = boneLayer;
  // An explicit layer wins, then the one named "Collider", then this object's own layer.
  if (layer < 0) layer = Layers::NameToLayer("Collider");
  if (layer < 0) layer = gameObject().layer;
  _root = Ref<GameObject>(root);
  float volumes[MuscleCount] = {};
  float total = 0.0f;
  for (int i = 0; i < MuscleCount; ++i) {
    const MuscleShape& s = kShapes[i];
    Transform* t = animator.GetBoneTransform(s.bone);
    if (!t) {
      // One missing start bone abandons the whole build. Empty muscles keep built() false, so the
      // other methods do nothing. A missing end bone just falls back to a 0.2 segment.
      muscles.clear();
      if (GameObject* r = _root.Get()) world.Destroy(r);
      return;
    }
    Vec3 a = t->position();
    Vec3 b;
    if (s.endBone) {
      Transform* e = animator.GetBoneTransform(s.endBone);
      b = e ? e->position() : a + t->up() * 0.2f;
    } else {
      b = a + t->up() * s.extend;
    }
    Vec3 dir = b - a;
    float len = glm::length(dir);
    dir = len > 1e-4f ? dir / len : Vec3(0, 1, 0);
    // Lengthens limbs past the end bone to cover the hand or foot: a 0.25 forearm becomes 0.37.
    // The head has no end bone and already used its extend above.
    if (s.endBone && s.extend > 0.0f) {
      b += dir * s.extend;
      len += s.extend;
    }
    Muscle m;
    m.bone = s.bone;
    m.parent = s.parent;
    m.target = Ref<GameObject>(&t->gameObject());
    GameObject* go = world.CreateGameObject(std::string(s.bone) + "Physical", &root->transform());
    go->layer = layer;
    // Puts the body's local Y along the segment, which the capsule direction and the inertia in
    // ApplyJoints rely on.
    Quat rot = FromToRotation(Vec3(0, 1, 0), dir);
    Vec3 mid = (a + b) * 0.5f;
    // The hips body takes the bone's own frame and position instead of the segment's middle, so
    // both of its target offsets come out neutral.
    if (i == Hips) {
      rot = t->rotation();
      mid = a;
    }
    go->transform().SetPositionAndRotation(mid, rot);
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->drag = stateSettings.deadDrag;
    rb->angularDrag = stateSettings.deadAngularDrag;
    if (i == Hips) {
      BoxCollider* bc = go->AddComponent<BoxCollider>();
      bc->size = Vec3(0.3f, 0.12f, 0.2f);
      volumes[i] = 0.3f * 0.16f * 0.2f;
    } else {
      CapsuleCollider* cc = go->AddComponent<CapsuleCollider>();
      // Recessed from both joints so bent neighbours do not overlap there: contacts
      // between them would fight the joint and hold it open.
      float h = std::max(len - 1.8f * s.radius, 2.0f * s.radius);
      // A segment 0.4 long with radius 0.075 gets height 0.4 - 0.135 = 0.265; short segments stop
      // at two radii.
      cc->radius = s.radius;
      cc->height = h;
      cc->direction = 1;
      volumes[i] = 3.14159f * s.radius * s.radius * h;
    }
    total += volumes[i];
    m.physical = Ref<GameObject>(go);
    // Offsets are kept in the body's frame, so body rotation * targetOffset gives the bone's
    // rotation again wherever the body goes.
    Quat invRot = glm::inverse(rot);
    m.targetOffset = invRot * t->rotation();
    m.targetPosOffset = invRot * (t->position() - mid);
    muscles.push_back(m);
  }
  for (int i = 0; i < MuscleCount; ++i) {
    Muscle& m = muscles[i];
    // Mass follows the share of volume, but never below 0.5, so the masses can add up to more than
    // totalMass. The floor also keeps the inverse mass in ApplyJoints finite.
    m.mass = std::max(totalMass * volumes[i] / std::max(total, 1e-6f), 0.5f);
    if (Rigidbody* rb = m.physical->GetComponent<Rigidbody>()) rb->mass = m.mass;
    if (m.parent < 0) continue;
    Transform& self = m.physical->transform();
    Transform& par = muscles[m.parent].physical->transform();
    // The joint sits where the child's bone starts. Stored in both bodies' frames, the two anchors
    // coincide now, and any later distance between them is the error ApplyJoints closes.
    Vec3 joint = m.target->transform().position();
    m.anchorInParent = glm::inverse(par.rotation()) * (joint - par.position());
    m.anchorInSelf = glm::inverse(self.rotation()) * (joint - self.position());
    m.restRelative = glm::inverse(par.rotation()) * self.rotation();
  }
  // The state may already be Dead here, since Kill before Build leaves the bodies to this step.
  _dynamic = state == RagdollState::Dead;
  SetKinematic(!_dynamic);
#endif
}

void Ragdoll::SetKinematic(bool kinematic) {
#if DAYFALL_ANIM_HAS_PHYSICS
  for (Muscle& m : muscles)
    if (GameObject* p = m.physical.Get())
      if (Rigidbody* rb = p->GetComponent<Rigidbody>()) {
        // Drag is refreshed together with the kinematic flag, so Kill must store its settings
        // before SyncBodies runs.
        rb->isKinematic = kinematic;
        rb->drag = stateSettings.deadDrag;
        rb->angularDrag = stateSettings.deadAngularDrag;
      }
#endif
}

void Ragdoll::SetMode(RagdollMode m) {
  mode = m;
  // AfterAnimation places the bodies of a living character whatever the mode; this does it at once
  // instead of at the next update.
  if (m == RagdollMode::Disabled && state == RagdollState::Alive) FollowTargets();
}

void Ragdoll::Kill() { Kill(stateSettings); }

void Ragdoll::Kill(const RagdollStateSettings& settings) {
  stateSettings = settings;
  mode = RagdollMode::Active;
  // A second kill replaces the settings but does not restart the blend.
  if (state == RagdollState::Dead) return;
  state = RagdollState::Dead;
  SyncBodies();
}

void Ragdoll::Resurrect() {
  state = RagdollState::Alive;
  mode = RagdollMode::Disabled;
  SyncBodies();
}

void Ragdoll::SyncBodies() {
  bool dead = state == RagdollState::Dead;
  // Acts just on a change between state and bodies, so it can run on every update. Without muscles
  // _dynamic stays as it is and Build sets it later.
  if (dead == _dynamic || !built()) return;
  // Either way the bodies start from where the animation has the bones now.
  FollowTargets();
  SetKinematic(!dead);
  _dynamic = dead;
  _sinceKill = 0.0f;
}

void Ragdoll::FollowTargets() {
  for (Muscle& m : muscles) {
    GameObject* t = m.target.Get();
    GameObject* p = m.physical.Get();
    if (!t || !p) continue;
    Quat tr = t->transform().rotation();
    // Build stored offset = body^-1 * bone, so the body is bone * offset^-1. The position below
    // uses this new rotation, so the order matters.
    Quat pr = tr * glm::inverse(m.targetOffset);
    Vec3 pp = t->transform().position() - pr * m.targetPosOffset;
    p->transform().SetPositionAndRotation(pp, pr);
  }
}

void Ragdoll::AfterAnimation(float dt) {
  if (!built()) return;
  // Catches a state field written directly, before the branch below relies on the bodies matching
  // it.
  SyncBodies();
  if (state == RagdollState::Alive) {
    FollowTargets();
    return;
  }
  _sinceKill += dt;
  float w = killBlend();
  // Parents come before children, so each bone is blended after the bones above it have moved.
  for (size_t i = 0; i < muscles.size(); ++i) {
    Muscle& m = muscles[i];
    GameObject* t = m.target.Get();
    GameObject* p = m.physical.Get();
    if (!t || !p) continue;
    Transform& tt = t->transform();
    Transform& pt = p->transform();
    Quat want = pt.rotation() * m.targetOffset;
    tt.SetRotation(glm::slerp(tt.rotation(), want, w));
    // Just the root muscle takes a position from physics. The other bones only rotate, which keeps
    // their distances to their parents.
    if (m.parent < 0) tt.SetPosition(glm::mix(tt.position(), pt.position() + pt.rotation() * m.targetPosOffset, w));
  }
  // The chest and neck ride on the spine body: they go slack with it, so the head sits
  // where the spine body carries it.
  if (!muscles.empty())
    if (GameObject* spine = muscles[Spine].target.Get())
      for (Transform* c : spine->transform().children())
        if (c->gameObject().name == "Chest") {
          c->SetLocalRotation(glm::slerp(c->localRotation(), Quat(1, 0, 0, 0), w));
          for (Transform* n : c->children())
            if (n->gameObject().name == "Neck") n->SetLocalRotation(glm::slerp(n->localRotation(), Quat(1, 0, 0, 0), w));
        }
  // Re-apply the head: its parent chain just changed.
  if (muscles.size() > Head)
    if (GameObject* t = muscles[Head].target.Get())
      if (GameObject* p = muscles[Head].physical.Get())
        t->transform().SetRotation(glm::slerp(t->transform().rotation(), p->transform().rotation() * muscles[Head].targetOffset, w));
}

void Ragdoll::FixedUpdate() {
  // _dynamic can lag behind a state field written directly; joints wait until SyncBodies has
  // released the bodies.
  if (state == RagdollState::Dead && _dynamic && built()) ApplyJoints(Engine::Current().time.fixedDeltaTime);
}

void Ragdoll::ApplyJoints(float dt) {
#if DAYFALL_ANIM_HAS_PHYSICS
  // Sequential impulses on point joints: each pass drives the relative velocity of the two
  // anchor points toward closing their gap, with the bodies' masses and inertias.
  struct BodyState {
    Rigidbody* rb = nullptr;
    Vec3 x, v, w;
    Quat q;
    float invMass = 0.0f;
    glm::mat3 invInertia{0.0f};
  };
  BodyState bodies[MuscleCount];
  size_t n = std::min<size_t>(muscles.size(), MuscleCount);
  for (size_t i = 0; i < n; ++i) {
    GameObject* p = muscles[i].physical.Get();
    // Velocities are written back only at the very end, so leaving here changes no body.
    if (!p) return;
    BodyState& b = bodies[i];
    b.rb = p->GetComponent<Rigidbody>();
    if (!b.rb) return;
    b.x = p->transform().position();
    b.q = p->transform().rotation();
    b.v = b.rb->velocity();
    b.w = b.rb->angularVelocity();
    b.invMass = 1.0f / muscles[i].mass;
    // A capsule-like solid along local Y, scaled with the bone (a shrunk stump is light).
    float s = std::max(p->transform().lossyScale().x, 0.05f);
    float r = kShapes[i].radius * s, h = 0.3f * s;
    float m = muscles[i].mass;
    // Solid cylinder inertia about its centre, with Y as the long axis. The length is a nominal
    // 0.3 times the scale, not the segment's own length.
    Vec3 inertia(m * (3 * r * r + h * h) / 12.0f, m * r * r / 2.0f, m * (3 * r * r + h * h) / 12.0f);
    glm::mat3 R = glm::mat3_cast(b.q);
    glm::mat3 D(1.0f / inertia.x, 0, 0, 0, 1.0f / inertia.y, 0, 0, 0, 1.0f / inertia.z);
    // Turns the inverse inertia from the body's frame into world space, where the impulses are
    // computed.
    b.invInertia = R * D * glm::transpose(R);
  }
  const float beta = 0.25f;
  // Positions and rotations stay fixed through the passes; only velocities change. Fixing one
  // joint disturbs its neighbours, so repeated passes spread the correction along the chain.
  for (int it = 0; it < 12; ++it) {
    // Starts at 1 because the hips have no parent, and so no joint.
    for (size_t i = 1; i < n; ++i) {
      const Muscle& m = muscles[i];
      BodyState& A = bodies[m.parent];
      BodyState& B = bodies[i];
      Vec3 rA = A.q * m.anchorInParent, rB = B.q * m.anchorInSelf;
      Vec3 err = (B.x + rB) - (A.x + rA);
      Vec3 vrel = (B.v + glm::cross(B.w, rB)) - (A.v + glm::cross(A.w, rA));
      // Asks for a quarter of the gap to close per step: at dt 0.02 a gap of 0.01 gives a speed of
      // 0.125.
      Vec3 goal = -err * (beta / dt);
      glm::mat3 SA = Skew(rA), SB = Skew(rB);
      // K maps an impulse at the joint to the change in relative anchor velocity, through both
      // masses and both inertias. Its inverse gives the impulse that reaches the goal velocity
      // exactly.
      glm::mat3 K = glm::mat3(A.invMass + B.invMass) - SA * A.invInertia * SA - SB * B.invInertia * SB;
      Vec3 P = glm::inverse(K) * (goal - vrel);
      // Equal and opposite impulses on the two bodies, so the joint adds no net momentum.
      A.v -= P * A.invMass;
      A.w -= A.invInertia * glm::cross(rA, P);
      B.v += P * B.invMass;
      B.w += B.invInertia * glm::cross(rB, P);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    bodies[i].rb->SetVelocity(bodies[i].v);
    bodies[i].rb->SetAngularVelocity(bodies[i].w);
  }
#endif
}

}  // namespace df
