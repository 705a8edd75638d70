#pragma once
// The static geometry a navigation mesh is built from. The level loader hands in the boxes of
// static colliders and the triangle meshes marked walkable; everything is flattened to one
// world-space triangle soup with an area per triangle.
#include <cstdint>
#include <span>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

// Area 0 is the ordinary walkable ground; 1..15 are free for content (area masks carry one
// bit per area). kNavNotWalkable blocks agents without offering a surface: a crate whose top
// nobody should path over.
inline constexpr int kNavWalkableArea = 0;
inline constexpr int kNavMaxAreas = 16;
inline constexpr int kNavNotWalkable = -1;
inline constexpr int kNavAllAreas = -1;  // area mask with every bit set

class NavGeometry {
 public:
  // A box given as a collider describes it: centre and size in the local space of `toWorld`.
  void AddBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size, int area = kNavWalkableArea);
  // Convenience for tests and tools: an axis-aligned or rotated box in world space.
  void AddBox(glm::vec3 center, glm::vec3 size, glm::quat rotation = glm::quat(1, 0, 0, 0),
              int area = kNavWalkableArea);
  // Triangles whose front face is the side glm::cross(b - a, c - a) points to; only
  // upward-facing triangles within the slope limit become walkable.
  void AddTriangles(const glm::mat4& toWorld, std::span<const glm::vec3> vertices,
                    std::span<const std::uint32_t> indices, int area = kNavWalkableArea);
  void Clear();

  int TriangleCount() const { return static_cast<int>(_areas.size()); }
  int VertexCount() const { return static_cast<int>(_vertices.size() / 3); }
  bool Empty() const { return _areas.empty(); }

  const std::vector<float>& vertices() const { return _vertices; }  // x, y, z per vertex
  const std::vector<int>& indices() const { return _indices; }      // three per triangle
  const std::vector<int>& areas() const { return _areas; }           // one per triangle
  glm::vec3 boundsMin() const { return _min; }
  glm::vec3 boundsMax() const { return _max; }

  // Fingerprint of the soup, so a baked mesh can tell it was made from this geometry.
  std::uint64_t Hash() const;

 private:
  int AddVertex(glm::vec3 p);

  std::vector<float> _vertices;
  std::vector<int> _indices;
  std::vector<int> _areas;
  glm::vec3 _min{0.0f};
  glm::vec3 _max{0.0f};
};

}  // namespace df
