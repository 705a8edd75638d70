/*
 * Passes the game's layer and tag tables to the engine.
 */
#include "game/core/GameLayers.h"

void GameLayers::Register() { df::Layers::Register(kNames, kTags); }
