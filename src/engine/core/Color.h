#pragma once
#include <glm/glm.hpp>

namespace df {

// RGBA, 0..1 per channel, as authored: sRGB values. The renderer converts them to linear
// light where it lights.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  glm::vec4 vec() const { return {r, g, b, a}; }
  static Color FromVec(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
  bool operator==(const Color&) const = default;
};

inline Color LerpColor(const Color& a, const Color& b, float t) {
  return Color::FromVec(glm::mix(a.vec(), b.vec(), t));
}

}  // namespace df
