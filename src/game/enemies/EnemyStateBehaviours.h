/*
 * Declares the behaviours that link animator states to an enemy's controller, one class per state,
 * each with its own cached controller reference. Entry handlers do the work, and the run state
 * alone also handles its exit, because its flag must be cleared again.
 */
#pragma once
// Animation-state behaviours on the enemy's controller states; each finds the enemy's
// controller on the animated object the first time its state is entered.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

class EnemyController;

class EnemyIdleState : public df::StateMachineBehaviour {
 public:
  // Once set, this is used whatever animator is passed in, so one behaviour object must not be
  // shared between enemies.
  df::Ref<EnemyController> enemyController;
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class EnemyRunState : public df::StateMachineBehaviour {
 public:
  df::Ref<EnemyController> enemyController;
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class EnemyCoveredState : public df::StateMachineBehaviour {
 public:
  df::Ref<EnemyController> enemyController;
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class EnemyAimedState : public df::StateMachineBehaviour {
 public:
  df::Ref<EnemyController> enemyController;
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class EnemySeeEnemyStartState : public df::StateMachineBehaviour {
 public:
  df::Ref<EnemyController> enemyController;
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};
