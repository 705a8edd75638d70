#include "game/enemies/EnemySkin.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(EnemySkin)

namespace {
void HideAll(EnemySkinTypeSetup& setup) {
  for (auto& r : setup.skinRenderers) {
    if (r) r->gameObject().SetActive(false);
  }
}
}  // namespace

void EnemySkin::Setup() {
  HideAll(looterSkinSetup);
  HideAll(hazmatSkinSetup);
  HideAll(soldierSkinSetup);
  HideAll(expertSkinSetup);
  switch (enemySkinType) {
    case EnemySkinType::Hazmat: enemySkinTypeSetup = &hazmatSkinSetup; break;
    case EnemySkinType::Soldier: enemySkinTypeSetup = &soldierSkinSetup; break;
    case EnemySkinType::Expert: enemySkinTypeSetup = &expertSkinSetup; break;
    default: enemySkinTypeSetup = &looterSkinSetup; break;
  }
  skinRenderer.Reset();
  auto& renderers = enemySkinTypeSetup->skinRenderers;
  if (renderers.empty()) return;  // a template without variants for this type shows nothing
  auto& random = df::Engine::Current().random;
  int index;
  if (!preferedSkinIndexes.empty()) {
    index = preferedSkinIndexes[static_cast<size_t>(random.Range(0, static_cast<int>(preferedSkinIndexes.size())))];
  } else {
    index = random.Range(0, static_cast<int>(renderers.size()));
  }
  // A preferred index past the variants is a level-data slip: wear some variant rather than
  // none (an invisible enemy) or a crash.
  if (index < 0 || index >= static_cast<int>(renderers.size())) {
    index = random.Range(0, static_cast<int>(renderers.size()));
  }
  skinRenderer = renderers[static_cast<size_t>(index)];
  if (skinRenderer) skinRenderer->gameObject().SetActive(true);
}
