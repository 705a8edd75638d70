/*
 * Passes the animator's state changes on to the zombie's controller, so its logic follows the
 * animation that is really playing. Each behaviour finds the controller through Find and does
 * nothing when there is none.
 */
#include "game/zombies/ZombieStateBehaviours.h"

#include "engine/anim/Animator.h"
#include "game/zombies/ZombieController.h"

// The search up the hierarchy runs only while the reference is empty, so later entries reuse the
// controller found first.
ZombieController* ZombieStateBehaviour::Find(df::Animator& animator) {
  if (!zombieController) zombieController = animator.GetComponentInParent<ZombieController>();
  return zombieController.Get();
}

void ZombieIdleState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (ZombieController* z = Find(animator)) z->SetIdleAnimations(animName);
}

void ZombieWalkState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (ZombieController* z = Find(animator)) z->SetWalkAnimations(animName);
}

void ZombieRunState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (ZombieController* z = Find(animator)) z->SetRunAnimations(animName);
}

void ZombieRushState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (ZombieController* z = Find(animator)) z->RushState();
}

void ZombieStandState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (ZombieController* z = Find(animator)) z->StandingState();
}

void ZombieHitState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  // Written straight to the field, so entering this state runs none of the controller's own
  // HitState code.
  if (ZombieController* z = Find(animator)) z->_zombieState = ZombieState::Hit;
}

void ZombieAttackState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (ZombieController* z = Find(animator)) z->AttackState();
}
