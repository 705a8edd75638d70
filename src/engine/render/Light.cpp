/*
 * Keeps a light registered while enabled; the destructor removes it too, so no dangling pointer
 * stays behind.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentType.h"

#include "engine/render/RenderRegistry.h"

namespace df {

DF_COMPONENT_IMPL(Light)

void Light::OnEnable() { RenderRegistry<Light>::Add(this); }
void Light::OnDisable() { RenderRegistry<Light>::Remove(this); }
Light::~Light() { RenderRegistry<Light>::Remove(this); }

}  // namespace df
