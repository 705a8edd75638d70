#include "engine/nav/NavGeometry.h"

#include <cstring>

namespace df {

namespace {

// Corner i of a unit cube: bit 0 x, bit 1 y, bit 2 z.
glm::vec3 Corner(int i) {
  return {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
}

// Twelve triangles, each wound so cross(b - a, c - a) points out of the cube.
constexpr std::uint32_t kBoxIndices[36] = {
    2, 6, 3, 3, 6, 7,  // +y
    0, 1, 4, 1, 5, 4,  // -y
    1, 3, 5, 3, 7, 5,  // +x
    0, 4, 2, 2, 4, 6,  // -x
    4, 5, 6, 5, 7, 6,  // +z
    0, 2, 1, 1, 2, 3,  // -z
};

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

int NavGeometry::AddVertex(glm::vec3 p) {
  if (_vertices.empty()) {
    _min = _max = p;
  } else {
    _min = glm::min(_min, p);
    _max = glm::max(_max, p);
  }
  _vertices.push_back(p.x);
  _vertices.push_back(p.y);
  _vertices.push_back(p.z);
  return static_cast<int>(_vertices.size() / 3) - 1;
}

void NavGeometry::AddBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size, int area) {
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = center + Corner(i) * size;
  // A mirrored transform (negative scale) flips the winding; undo it so faces stay outward.
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
  const int base = VertexCount();
  for (const glm::vec3& c : corners) AddVertex(glm::vec3(toWorld * glm::vec4(c, 1.0f)));
  for (int t = 0; t < 12; ++t) {
    const int a = base + static_cast<int>(kBoxIndices[t * 3]);
    const int b = base + static_cast<int>(kBoxIndices[t * 3 + 1]);
    const int c = base + static_cast<int>(kBoxIndices[t * 3 + 2]);
    _indices.push_back(a);
    _indices.push_back(mirrored ? c : b);
    _indices.push_back(mirrored ? b : c);
    _areas.push_back(area);
  }
}

void NavGeometry::AddBox(glm::vec3 center, glm::vec3 size, glm::quat rotation, int area) {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[3] = glm::vec4(center, 1.0f);
  AddBox(m, glm::vec3(0.0f), size, area);
}

void NavGeometry::AddTriangles(const glm::mat4& toWorld, std::span<const glm::vec3> vertices,
                               std::span<const std::uint32_t> indices, int area) {
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
  const int base = VertexCount();
  for (const glm::vec3& v : vertices) AddVertex(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    // Out-of-range indices are kept as they are: the builder reports them as invalid
    // geometry with the triangle number instead of reading past the vertices.
    const int a = base + static_cast<int>(indices[t]);
    const int b = base + static_cast<int>(indices[t + 1]);
    const int c = base + static_cast<int>(indices[t + 2]);
    _indices.push_back(a);
    _indices.push_back(mirrored ? c : b);
    _indices.push_back(mirrored ? b : c);
    _areas.push_back(area);
  }
}

void NavGeometry::Clear() {
  _vertices.clear();
  _indices.clear();
  _areas.clear();
  _min = _max = glm::vec3(0.0f);
}

std::uint64_t NavGeometry::Hash() const {
  std::uint64_t h = 14695981039346656037ull;
  h = Fnv(h, _vertices.data(), _vertices.size() * sizeof(float));
  h = Fnv(h, _indices.data(), _indices.size() * sizeof(int));
  h = Fnv(h, _areas.data(), _areas.size() * sizeof(int));
  return h;
}

}  // namespace df
