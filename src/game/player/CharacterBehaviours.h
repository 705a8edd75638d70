#pragma once
// Registers the animation-state behaviours of the player, the enemies and the zombies, so
// animation controllers can name them. Call before the controllers load.
namespace df {
class StateBehaviourRegistry;
}

void RegisterCharacterBehaviours(df::StateBehaviourRegistry& behaviours);
