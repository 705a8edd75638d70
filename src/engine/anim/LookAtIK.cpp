/*
 * Registers with the current animation system while enabled and, in Solve, turns one named bone
 * toward a target object or a fixed point. The bone's world position and rotation are copied into
 * an IkJoint for SolveLookAt, and just the rotation is written back.
 */
#include "engine/anim/LookAtIK.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IkMath.h"
#include "engine/core/ComponentType.h"

namespace df {

DF_COMPONENT_IMPL(LookAtIK)

Animator* LookAtIK::animator() const {
  // The search starts at this object and climbs, so the nearest Animator wins.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Animator* a = t->gameObject().GetComponent<Animator>()) return a;
  return nullptr;
}

void LookAtIK::OnEnable() {
  if (AnimationSystem* s = AnimationSystem::Current()) {
    s->Register(*this);
    _registered = true;
  }
}
void LookAtIK::OnDisable() {
  if (_registered)
    if (AnimationSystem* s = AnimationSystem::Current()) s->Unregister(*this);
  _registered = false;
}

void LookAtIK::Solve() {
  if (weight <= 0.0f) return;
  Animator* anim = animator();
  Transform* h = anim ? anim->GetBoneTransform(head) : nullptr;
  if (!h) return;
  Vec3 goal = target ? target->transform().position() : position;
  IkJoint j{h->position(), h->rotation()};
  SolveLookAt(j, {0, 0, 1}, goal, weight, maxAngle);
  h->SetRotation(j.rotation);
}

}  // namespace df
