/*
 * Keeps a renderer in the RenderRegistry while enabled, and tracks whether its first material is
 * shared or a private copy.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentType.h"

#include "engine/render/RenderRegistry.h"

namespace df {

DF_COMPONENT_IMPL(MeshRenderer)

Material* MeshRenderer::sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }

// Dropping ownership makes the next material() call copy the new material rather than edit it in
// place.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.emplace_back();
  materials.front().ptr = std::move(m);
  materials.front().path.clear();
  _ownsMaterial = false;
}

Material* MeshRenderer::material() {
  if (materials.empty()) return nullptr;
  if (!_ownsMaterial && materials.front().ptr) {
    auto copy = std::make_shared<Material>(*materials.front().ptr);
    copy->name += " (Instance)";
    materials.front().ptr = copy;
    materials.front().path.clear();
    _ownsMaterial = true;
  }
  return materials.front().get();
}

// The old name is cleared because Write saves the name, which would no longer match.
void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
  mesh.ptr = std::move(m);
  mesh.name.clear();
}

void MeshRenderer::OnEnable() { RenderRegistry<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry<MeshRenderer>::Remove(this); }
MeshRenderer::~MeshRenderer() { RenderRegistry<MeshRenderer>::Remove(this); }

}  // namespace df
