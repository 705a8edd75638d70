#pragma once
namespace df {
class TypeRegistry;
}

// Registers every component type of the game for content loading.
void RegisterGameTypes(df::TypeRegistry& types);
