/*
 * Keeps an outline listed in the RenderRegistry while it is enabled; the destructor also removes
 * it.
 */
#include "engine/render/Outline.h"

#include "engine/core/ComponentType.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace df {

DF_COMPONENT_IMPL(Outline)

void Outline::OnEnable() { RenderRegistry<Outline>::Add(this); }
void Outline::OnDisable() { RenderRegistry<Outline>::Remove(this); }
Outline::~Outline() { RenderRegistry<Outline>::Remove(this); }

}  // namespace df
