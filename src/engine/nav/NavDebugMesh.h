#pragma once
// What --debug-draw shows of the navigation mesh: filled triangles of the walkable surface,
// polygon outlines, the outer boundary (walls and ledges) drawn stronger, and the paths the
// agents are walking. World space, lifted a little so lines do not fight the floor's depth.
#include <vector>
#include <glm/glm.hpp>

namespace df {

struct NavDebugMesh {
  std::vector<glm::vec3> triangles;      // three vertices per triangle
  std::vector<glm::vec3> polygonEdges;   // two vertices per line, inner polygon edges
  std::vector<glm::vec3> boundaryEdges;  // two vertices per line, edges with no neighbour
  std::vector<glm::vec3> agentPaths;     // two vertices per line, each agent's corners ahead

  void Clear() {
    triangles.clear();
    polygonEdges.clear();
    boundaryEdges.clear();
    agentPaths.clear();
  }
};

}  // namespace df
