/*
 * Keeps a canvas listed in UiRegistry from OnEnable until OnDisable.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UiRegistry.h"

namespace df {
DF_COMPONENT_IMPL(Canvas)

void Canvas::OnEnable() { UiRegistry<Canvas>::Add(this); }
void Canvas::OnDisable() { UiRegistry<Canvas>::Remove(this); }
}  // namespace df
