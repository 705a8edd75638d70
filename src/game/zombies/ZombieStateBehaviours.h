/*
 * The base class holds the lookup and the derived classes differ only in what they tell the
 * controller on entry. The idle, walk and run states also carry a name from the controller data,
 * which they pass on; the rest need no data.
 */
#pragma once
// Animation-state behaviours on the zombie's controller states; each finds the zombie's
// controller on the animated object (or above it) the first time its state is entered.
#include <string>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

class ZombieController;

class ZombieStateBehaviour : public df::StateMachineBehaviour {
 public:
  // Filled by Find on first use and not listed in Fields. It ties a behaviour to one zombie, so an
  // instance must not be shared between animators.
  df::Ref<ZombieController> zombieController;

 protected:
  ZombieController* Find(df::Animator& animator);
};

class ZombieIdleState : public ZombieStateBehaviour {
 public:
  // Handed unchanged to SetIdleAnimations on each entry, so it must be a name that method can use.
  std::string animName;
  template <class V> void Fields(V& v) { v("animName", animName); }
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class ZombieWalkState : public ZombieStateBehaviour {
 public:
  std::string animName;
  template <class V> void Fields(V& v) { v("animName", animName); }
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class ZombieRunState : public ZombieStateBehaviour {
 public:
  std::string animName;
  template <class V> void Fields(V& v) { v("animName", animName); }
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class ZombieRushState : public ZombieStateBehaviour {
 public:
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class ZombieStandState : public ZombieStateBehaviour {
 public:
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

class ZombieHitState : public ZombieStateBehaviour {
 public:
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};

// Entering the state calls AttackState on the controller, not Attack.
class ZombieAttackState : public ZombieStateBehaviour {
 public:
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};
