#pragma once
// What the debug view draws over the scene: world-space segments with colours, filled by the
// physics world and handed to the renderer's line-list helper as they are.
#include <vector>

#include <glm/glm.hpp>

namespace df {

struct PhysicsDebugLines {
  struct Segment {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec4 color;
  };
  std::vector<Segment> segments;

  void Clear() { segments.clear(); }
  void Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    segments.push_back({from, to, color});
  }
};

}  // namespace df
