#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace df {

// A point found on the navigation mesh.
struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;  // from the query point
  int area = 0;           // area id of the polygon it lies on
  std::uint32_t polygon = 0;
};

}  // namespace df
