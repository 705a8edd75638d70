/*
 * Looks up the player controller above the animator on first use, keeps it, and clears its
 * _shootLock at each entry.
 */
#include "game/player/PlayerActiveState.h"

#include "engine/anim/Animator.h"
#include "game/player/PlayerController.h"

void PlayerActiveState::OnStateEnter(df::Animator& animator, const df::AnimatorStateInfo&, int) {
  if (!playerController) playerController = animator.GetComponentInParent<PlayerController>();
  if (playerController) playerController->_shootLock = false;
}
