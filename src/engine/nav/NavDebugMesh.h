#pragma once
// What --debug-draw shows of the navigation mesh: filled triangles of the walkable surface,
// polygon outlines, and the outer boundary (walls and ledges) drawn stronger. World space.
#include <vector>
#include <glm/glm.hpp>

namespace df {

struct NavDebugMesh {
  std::vector<glm::vec3> triangles;      // three vertices per triangle
  std::vector<glm::vec3> polygonEdges;   // two vertices per line, inner polygon edges
  std::vector<glm::vec3> boundaryEdges;  // two vertices per line, edges with no neighbour

  void Clear() {
    triangles.clear();
    polygonEdges.clear();
    boundaryEdges.clear();
  }
};

}  // namespace df
