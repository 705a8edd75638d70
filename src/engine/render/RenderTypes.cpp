/*
 * Adds the render components to the registry handed in, one Add per type; a new component of this
 * module needs its own line here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"

namespace df {

void RegisterRenderTypes(TypeRegistry& types) {
  types.Add<MeshRenderer>();
  types.Add<Camera>();
  types.Add<Light>();
  types.Add<ParticleSystem>();
  types.Add<Outline>();
  types.Add<ContactShadow>();
}

}  // namespace df
