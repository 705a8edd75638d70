#pragma once
// A line list for debug drawing, cleared by its owner when it wants; the renderer draws
// whatever it holds, unlit and depth-tested.
#include <vector>
#include <glm/glm.hpp>

namespace df {

struct LineVertex {
  glm::vec3 position;
  glm::vec4 color;
};

class DebugLines {
 public:
  void Clear() { _vertices.clear(); }
  void Add(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color = glm::vec4(1.0f));
  void AddRay(const glm::vec3& origin, const glm::vec3& dir, const glm::vec4& color = glm::vec4(1.0f)) {
    Add(origin, origin + dir, color);
  }
  void AddBox(const glm::vec3& center, const glm::vec3& halfSize, const glm::vec4& color = glm::vec4(1.0f));
  void AddCircle(const glm::vec3& center, float radius, const glm::vec4& color = glm::vec4(1.0f), int segments = 32);
  const std::vector<LineVertex>& vertices() const { return _vertices; }
  std::size_t lineCount() const { return _vertices.size() / 2; }

 private:
  std::vector<LineVertex> _vertices;
};

}  // namespace df
