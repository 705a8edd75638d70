/*
 * Turns a chain of animated bones so that the aim object points at a target. Enabling registers
 * the component with the current animation system, if there is one, and disabling removes it.
 * Solve copies the bones' positions and rotations into a fixed array, lets SolveAim turn the
 * copies, then writes only the rotations back to the transforms.
 */
#include "engine/anim/AimIK.h"
#include <array>
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IkMath.h"
#include "engine/core/ComponentType.h"

namespace df {

DF_COMPONENT_IMPL(AimIK)

namespace {
Animator* FindAnimator(const Component& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (Animator* a = t->gameObject().GetComponent<Animator>()) return a;
  return nullptr;
}
}  // namespace

Animator* AimIK::animator() const { return FindAnimator(*this); }

void AimIK::OnEnable() {
  if (AnimationSystem* s = AnimationSystem::Current()) {
    s->Register(*this);
    _registered = true;
  }
}
void AimIK::OnDisable() {
  // OnDestroy also calls this, so it can run twice for one component; the flag turns the second
  // call into a no-op.
  if (_registered)
    if (AnimationSystem* s = AnimationSystem::Current()) s->Unregister(*this);
  _registered = false;
}
float AimIK::Solve() {
  GameObject* aimGo = aimTransform.Get();
  GameObject* targetGo = target.Get();
  Animator* anim = animator();
  if (!aimGo || !targetGo || !anim || positionWeight <= 0.0f || bones.empty()) return 0.0f;
  constexpr size_t kMax = 8;
  std::array<IkJoint, kMax> joints;
  std::array<Transform*, kMax> ts{};
  size_t n = 0;
  for (const std::string& b : bones) {
    Transform* t = anim->GetBoneTransform(b);
    // Names the animator cannot resolve are skipped, and once eight bones have been found the rest
    // of the list is ignored.
    if (!t || n == kMax) continue;
    ts[n] = t;
    joints[n] = {t->position(), t->rotation()};
    ++n;
  }
  if (n == 0) return 0.0f;
  AimSolveInput in;
  Transform& aim = aimGo->transform();
  in.aimPosition = aim.position();
  in.aimAxis = aim.rotation() * glm::normalize(axis);
  in.target = targetGo->transform().position();
  in.weight = positionWeight;
  in.iterations = iterations;
  float left = SolveAim(std::span<IkJoint>(joints.data(), n), in);
  for (size_t i = 0; i < n; ++i) ts[i]->SetRotation(joints[i].rotation);
  return left;
}

}  // namespace df
