#pragma once
// A loaded save record brought back into the ranges the game relies on. The stored text may
// come from an older build, a damaged disk or a curious player: a coin balance near the top of
// an int wraps negative at the next reward, a level number outside the level order leaves an
// empty level, a boost beyond 0..1 runs animations at absurd speeds. Each correction is one
// line, so whoever reads the log knows what changed.
#include <string>
#include <vector>

#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

// Far above what play can earn, far enough below INT_MAX that rewards cannot overflow it.
inline constexpr int kMaxSavedCoins = 999999999;
inline constexpr int kMaxSavedGrenades = 9999;

std::vector<std::string> RepairSaveRecord(GameDatas& data, const GameConfig& config);
