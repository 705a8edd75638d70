/*
 * Passes animation state changes on to the enemy's controller. Entering the covered, aimed or
 * body-sighting state calls the matching controller method, so those steps begin when the
 * animation gets there, while the run state just keeps a flag. Each handler goes through Find and
 * does nothing when no controller exists.
 */
#include "game/enemies/EnemyStateBehaviours.h"

#include "engine/anim/Animator.h"
#include "game/enemies/EnemyController.h"

namespace {
// The animator may sit on a child of the enemy's root.
EnemyController* Find(df::Ref<EnemyController>& cached, df::Animator& animator) {
  // An empty result is not kept as final, so the lookup is tried again on the next call.
  if (!cached) cached = animator.GetComponentInParent<EnemyController>();
  return cached.Get();
}
}  // namespace

void EnemyIdleState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  // Nothing but the lookup happens here, which fills the cache.
  Find(enemyController, animator);
}

void EnemyRunState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (EnemyController* e = Find(enemyController, animator)) e->_runState = true;
}

void EnemyRunState::OnStateExit(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (EnemyController* e = Find(enemyController, animator)) e->_runState = false;
}

void EnemyCoveredState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (EnemyController* e = Find(enemyController, animator)) e->Covered();
}

void EnemyAimedState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (EnemyController* e = Find(enemyController, animator)) e->Aimed();
}

void EnemySeeEnemyStartState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (EnemyController* e = Find(enemyController, animator)) e->SeeEnemyDiedStart();
}
