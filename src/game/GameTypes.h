#pragma once
namespace df {
class TypeRegistry;
class StateBehaviourRegistry;
}

// Registers every component type of the game for content loading.
void RegisterGameTypes(df::TypeRegistry& types);

// Registers the animation-state behaviours the game's controllers name; before any
// controller loads.
void RegisterGameBehaviours(df::StateBehaviourRegistry& behaviours);
