#pragma once
// A triangle mesh written by a content tool, read from assets/ ("Meshes/Bodies/Player/Head"):
// flat arrays of positions and normals (three numbers a vertex) and triangle indices.
// Resources keeps one copy per path, so every renderer naming it shares the mesh.
#include "engine/core/Fields.h"
#include "engine/render/Mesh.h"

namespace df {

// Far above the largest generated piece, low enough that a broken file fails with a message.
inline constexpr std::size_t kMaxMeshAssetVertices = 65536;

struct MeshAsset {
  Mesh mesh;
};

template <> struct FieldTraits<MeshAsset> {
  static constexpr const char* kKind = "mesh asset";
  static void Read(MeshAsset& f, const Json& j, ReadContext& ctx);
  static void Write(const MeshAsset&, Json& out) { detail::WriteNull(out); }
  static void Copy(MeshAsset& d, const MeshAsset& s, CloneContext&) { d.mesh = s.mesh; }
};

}  // namespace df
