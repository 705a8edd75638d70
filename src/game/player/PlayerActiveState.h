#pragma once
// Animation-state behaviour on the player's normal states: entering one releases the shooting
// block that a hit or a melee set.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

class PlayerController;

class PlayerActiveState : public df::StateMachineBehaviour {
 public:
  df::Ref<PlayerController> playerController;
  void OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo& state, int layer) override;
};
