/*
 * Reacts to colliders with the player tag and calls PlayerSmash if a PlayerController is found
 * from that collider; others are ignored.
 */
#include "game/player/KillPlayer.h"

#include "game/core/GameLayers.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(KillPlayer)

void KillPlayer::OnTriggerEnter(df::Collider& other) {
  if (!other.CompareTag(GameTags::kPlayer)) return;
  if (PlayerController* p = other.GetComponent<PlayerController>()) p->PlayerSmash();
}
