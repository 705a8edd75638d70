#include "game/core/GameConfig.h"

// The per-level attribution tokens start as twenty entries; the configuration asset supplies
// the real tokens (they are account settings, never built in), and an asset that omits the
// list keeps these empty slots so indexing by level stays in range.
GameConfig::GameConfig() : levelEndEventTokenList(20) {}
