#pragma once
struct GameConfig;

// Puts element `index` of modelTextures and roadTextures (0 normal, 1 winter) on the shared
// scenery and road materials; a missing material or texture is skipped.
void SetSceneryTextures(const GameConfig& config, int index);
