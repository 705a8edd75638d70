/*
 * Changes the base map on two shared materials, each checked separately, so one can change while
 * the other is skipped.
 */
#include "game/core/SceneryTextures.h"

#include "game/core/GameConfig.h"

void SetSceneryTextures(const GameConfig& config, int index) {
  // A negative index turns into a huge size_t here and so fails both bounds checks.
  const size_t i = static_cast<size_t>(index);
  if (config.models && i < config.modelTextures.size() && config.modelTextures[i]) {
    config.models->SetTexture(df::Material::kBaseMap, config.modelTextures[i].get());
  }
  if (config.road && i < config.roadTextures.size() && config.roadTextures[i]) {
    config.road->SetTexture(df::Material::kBaseMap, config.roadTextures[i].get());
  }
}
