#pragma once
// Draws a mesh with a material at its object's transform while enabled and shown.
#include <cstdint>
#include <memory>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRef.h"

namespace df {

class MeshRenderer : public Component {
  DF_COMPONENT(MeshRenderer)
 public:
  MeshRef mesh;
  // Shared materials by asset path ("Materials/Road"); one holder changing a shared
  // material changes every renderer using it. Only the first is drawn (no sub-meshes).
  std::vector<AssetRef<Material>> materials;
  bool castShadows = true;

  template <class V>
  void Fields(V& v) {
    v("mesh", mesh);
    v("materials", materials);
    v("castShadows", castShadows);
  }

  Material* sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy, made on first use, so changing it leaves the shared one be.
  Material* material();
  // A mesh built by code, such as a view cone rebuilt every frame.
  void SetMesh(std::shared_ptr<const Mesh> m);
  const Mesh* sharedMesh() const { return mesh.get(); }

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

  // Set by the render system while it gathers outlines.
  int outlineIndex = -1;
  std::uint64_t outlineFrame = 0;
  // Set by the render system as it gathers: what it drew last and since when unchanged.
  glm::mat4 gatheredMatrix{0.0f};
  const Mesh* gatheredMesh = nullptr;
  std::uint64_t gatheredMeshRevision = 0;
  std::uint64_t gatheredAt = 0;
  std::uint64_t stillSince = 0;

 private:
  bool _ownsMaterial = false;
};

}  // namespace df
