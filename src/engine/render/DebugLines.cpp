/*
 * Breaks boxes and horizontal circles into segments that all pass through Add, which stores two
 * vertices each, so lineCount can halve the size.
 */
#include "engine/render/DebugLines.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace df {

void DebugLines::Add(const glm::vec3& a, const glm::vec3& b, const glm::vec4& c) {
  _vertices.push_back({a, c});
  _vertices.push_back({b, c});
}

void DebugLines::AddBox(const glm::vec3& m, const glm::vec3& h, const glm::vec4& c) {
  glm::vec3 p[8];
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    p[i] = m + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  // Each edge joins two corners whose indices differ in one bit.
  static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                   {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) Add(p[e[0]], p[e[1]], c);
}

void DebugLines::AddCircle(const glm::vec3& m, float r, const glm::vec4& c, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
    Add(m + r * glm::vec3(std::sin(a0), 0, std::cos(a0)), m + r * glm::vec3(std::sin(a1), 0, std::cos(a1)), c);
  }
}

}  // namespace df
