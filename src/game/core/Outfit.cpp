#include "game/core/Outfit.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(Outfit)

void Outfit::Wear() {
  for (OutfitPiece& p : pieces) {
    df::MeshRenderer* r = p.renderer.Get();
    if (!r) continue;
    if (p.mesh) r->mesh = p.mesh;
    if (p.material) {
      // In place: a costume change during play allocates nothing.
      if (r->materials.empty()) r->materials.emplace_back();
      r->materials.front() = p.material;
    }
    r->SetEnabled(p.shown);
  }
}
