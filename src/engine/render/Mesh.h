#pragma once
// A triangle mesh in CPU memory. The GPU copy is made (and remade) by the renderer when
// `revision()` changes, so code may rebuild a mesh every frame, as the view cone does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <glm/glm.hpp>

namespace df {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half size
};

class Mesh;

// A cheaper stand-in for a mesh, drawn while the mesh's bounding sphere spans less than
// `belowScreenSize` of the view's height: far away, fewer triangles look the same, and a
// CPU rasteriser pays for every tiny triangle as if it covered a block of pixels.
struct MeshLod {
  std::shared_ptr<const Mesh> mesh;
  float belowScreenSize = 0.0f;
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;

  void Clear();
  // Setters copy into the mesh's own storage, so a mesh rebuilt each frame reuses it.
  void SetVertices(const glm::vec3* data, std::size_t count);
  void SetVertices(const std::vector<glm::vec3>& v) { SetVertices(v.data(), v.size()); }
  void SetNormals(const std::vector<glm::vec3>& n);
  void SetUVs(const std::vector<glm::vec2>& uv);
  void SetTriangles(const std::uint32_t* data, std::size_t count);
  void SetTriangles(const std::vector<std::uint32_t>& t) { SetTriangles(t.data(), t.size()); }
  // Area-weighted vertex normals from the triangles.
  void RecalculateNormals();
  void RecalculateBounds();

  const std::vector<glm::vec3>& vertices() const { return _vertices; }
  const std::vector<glm::vec3>& normals() const { return _normals; }
  const std::vector<glm::vec2>& uvs() const { return _uvs; }
  const std::vector<std::uint32_t>& triangles() const { return _triangles; }
  const Bounds& bounds() const { return _bounds; }
  std::size_t vertexCount() const { return _vertices.size(); }

  // Lower-detail versions, finest first (each with a smaller `belowScreenSize`). Copies
  // share them; Clear drops them, as the shape they stood in for is gone.
  void AddLod(std::shared_ptr<const Mesh> lod, float belowScreenSize);
  const std::vector<MeshLod>& lods() const { return _lods; }
  // The version to draw when the bounding sphere spans `screenSize` of the view's height.
  const Mesh& ForScreenSize(float screenSize) const;

  // Stable identity for GPU caches; a copy gets a new one.
  std::uint64_t id() const { return _id; }
  std::uint64_t revision() const { return _revision; }
  void MarkChanged() { ++_revision; }

 private:
  std::uint64_t _id;
  std::uint64_t _revision = 1;
  std::vector<glm::vec3> _vertices;
  std::vector<glm::vec3> _normals;
  std::vector<glm::vec2> _uvs;
  std::vector<std::uint32_t> _triangles;
  Bounds _bounds;
  std::vector<MeshLod> _lods;
};

}  // namespace df
