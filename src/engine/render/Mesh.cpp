/*
 * Holds mesh geometry on the CPU and raises a revision number on geometry changes, which is how
 * the renderer learns that its copy is stale. Triangles are checked against the vertices present
 * at that moment, so set vertices first, then triangles, then recalculate normals if they are to
 * be derived.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>

namespace df {

namespace {
std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : _id(NextMeshId()) {}
Mesh::Mesh(std::string n) : name(std::move(n)), _id(NextMeshId()) {}
Mesh::Mesh(const Mesh& o)
    : name(o.name), _id(NextMeshId()), _vertices(o._vertices), _normals(o._normals),
      _uvs(o._uvs), _triangles(o._triangles), _bounds(o._bounds), _lods(o._lods) {}
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    name = o.name;
    _vertices = o._vertices;
    _normals = o._normals;
    _uvs = o._uvs;
    _triangles = o._triangles;
    _bounds = o._bounds;
    _lods = o._lods;
    // The id stays and the revision moves on, so a cache keyed by id sees changed content and not
    // a new mesh.
    ++_revision;
  }
  return *this;
}

void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _uvs.clear();
  _triangles.clear();
  _bounds = {};
  _lods.clear();
  ++_revision;
}

void Mesh::AddLod(std::shared_ptr<const Mesh> lod, float belowScreenSize) {
  // A mesh listed as its own version would hold a shared pointer to itself and never be freed.
  if (!lod || lod.get() == this) return;
  _lods.push_back({std::move(lod), belowScreenSize});
}

const Mesh& Mesh::ForScreenSize(float screenSize) const {
  const Mesh* chosen = this;
  // The last match wins, which relies on descending thresholds. With versions at 0.3 and 0.1, a
  // size of 0.2 picks the first, 0.05 picks the second, and exactly 0.3 keeps the full mesh.
  for (const MeshLod& l : _lods)
    if (screenSize < l.belowScreenSize) chosen = l.mesh.get();
  return *chosen;
}

void Mesh::SetVertices(const glm::vec3* data, std::size_t count) {
  _vertices.assign(data, data + count);
  RecalculateBounds();
  ++_revision;
}

void Mesh::SetNormals(const std::vector<glm::vec3>& n) {
  _normals = n;
  ++_revision;
}

void Mesh::SetUVs(const std::vector<glm::vec2>& uv) {
  _uvs = uv;
  ++_revision;
}

void Mesh::SetTriangles(const std::uint32_t* data, std::size_t count) {
  // Indices past the vertex list would read garbage on the GPU; drop such triangles.
  _triangles.clear();
  std::size_t n = _vertices.size();
  for (std::size_t i = 0; i + 2 < count; i += 3) {
    if (data[i] < n && data[i + 1] < n && data[i + 2] < n) {
      _triangles.push_back(data[i]);
      _triangles.push_back(data[i + 1]);
      _triangles.push_back(data[i + 2]);
    }
  }
  ++_revision;
}

void Mesh::RecalculateNormals() {
  _normals.assign(_vertices.size(), glm::vec3(0.0f));
  for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
    const glm::vec3& a = _vertices[_triangles[i]];
    const glm::vec3& b = _vertices[_triangles[i + 1]];
    const glm::vec3& c = _vertices[_triangles[i + 2]];
    // Clockwise winding seen from the front is the left-handed convention.
    glm::vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) _normals[_triangles[i + k]] += n;
  }
  for (auto& n : _normals) {
    float len = glm::length(n);
    // Vertices used by no triangle, or only by degenerate ones, sum to zero; they get an up normal
    // to avoid dividing by zero.
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
  }
  ++_revision;
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  glm::vec3 lo = _vertices[0], hi = _vertices[0];
  for (const auto& v : _vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  _bounds.center = (lo + hi) * 0.5f;
  _bounds.extents = (hi - lo) * 0.5f;
}

}  // namespace df
