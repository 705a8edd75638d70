#pragma once
// Rectangles and 2D affine transforms of the interface, in canvas units (pixels divided by
// the canvas scale) or screen pixels, origin bottom left.
#include <glm/glm.hpp>

namespace df {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// x' = m * x + t, with m a 2x2 matrix (column major).
struct UiAffine {
  glm::mat2 m{1.0f};
  glm::vec2 t{0.0f};

  glm::vec2 Apply(glm::vec2 p) const { return m * p + t; }
  UiAffine operator*(const UiAffine& o) const { return UiAffine{m * o.m, m * o.t + t}; }
  UiAffine Inverse() const {
    glm::mat2 inv = glm::inverse(m);
    return UiAffine{inv, -(inv * t)};
  }
  float Determinant() const { return glm::determinant(m); }

  static UiAffine Translate(glm::vec2 d) { return UiAffine{glm::mat2(1.0f), d}; }
  static UiAffine Scale(glm::vec2 s) { return UiAffine{glm::mat2(s.x, 0.0f, 0.0f, s.y), glm::vec2(0.0f)}; }
  // Counter-clockwise in degrees (positive z rotation, as the editor shows it on screen).
  static UiAffine Rotate(float degrees) {
    float r = glm::radians(degrees), c = glm::cos(r), s = glm::sin(r);
    return UiAffine{glm::mat2(c, s, -s, c), glm::vec2(0.0f)};
  }
};

}  // namespace df
