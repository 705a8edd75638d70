#pragma once
// A path over the navigation mesh: the corners an agent walks through and whether they reach
// the goal. Callers keep one and reuse it, so a query does not allocate once it has grown.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

namespace df {

enum class NavMeshPathStatus {
  PathComplete,  // the last corner is the goal
  PathPartial,   // the goal cannot be reached; the path ends at the closest reachable point
  PathInvalid,   // no path: start or goal not on the mesh, or no mesh
};

class NavMeshPath {
 public:
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    polygons.clear();
    status = NavMeshPathStatus::PathInvalid;
  }

  // The polygon corridor the corners were found along, so an agent can follow this very path
  // (SetPath) without planning again; tagged with the mesh it belongs to.
  std::vector<std::uint32_t> polygons;
  glm::vec3 target{0.0f};
  std::uint32_t meshRevision = 0;
};

}  // namespace df
