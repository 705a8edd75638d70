#include "engine/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace df {
namespace {

struct Emit {
  const ImageMeshData& d;
  const UiRect& rect;
  const UiAffine& toScreen;
  UiDrawListBuilder& out;
  const UiImage* image() const { return d.sprite ? d.sprite->image.get() : nullptr; }

  // f: fraction of the rect, y up; uvF: fraction of the sprite region, y up.
  UiVertex V(glm::vec2 f, glm::vec2 uvF) const {
    UiVertex v;
    v.position = toScreen.Apply(rect.min + f * rect.size);
    v.uv = d.sprite ? d.sprite->Uv(uvF) : uvF;
    v.color = d.color;
    v.outline = d.under;
    return v;
  }
  void Quad(glm::vec2 f0, glm::vec2 f1, glm::vec2 uv0, glm::vec2 uv1) const {
    out.Quad(image(), V(f0, uv0), V({f1.x, f0.y}, {uv1.x, uv0.y}), V(f1, uv1), V({f0.x, f1.y}, {uv0.x, uv1.y}));
  }
};

// A convex polygon in the unit square [-1,1]^2, cut by its sides (Sutherland-Hodgman).
struct Polygon {
  glm::vec2 p[16];
  int n = 0;
};

Polygon ClipToSquare(const Polygon& in) {
  Polygon a = in;
  for (int side = 0; side < 4; ++side) {
    const int axis = side / 2;
    const float sign = side % 2 ? -1.0f : 1.0f;  // keeps sign * p[axis] <= 1
    Polygon b;
    for (int i = 0; i < a.n; ++i) {
      const glm::vec2 p = a.p[i], q = a.p[(i + 1) % a.n];
      const float dp = sign * p[axis] - 1.0f, dq = sign * q[axis] - 1.0f;
      if (dp <= 0.0f) b.p[b.n++] = p;
      if ((dp < 0.0f) != (dq < 0.0f) && dp != 0.0f && dq != 0.0f) b.p[b.n++] = p + (q - p) * (dp / (dp - dq));
    }
    a = b;
  }
  return a;
}

// Draws a picture as the band between two octagons around its centre when that saves a good
// share of its square: the outer one holds the circle of `visibleRadii.y`, the inner one lies
// inside that of `visibleRadii.x`, and the uvs stay those of the square. Small pictures keep
// their quad (each extra triangle has a setup cost).
bool EmitBand(const Emit& e) {
  const glm::vec2 radii = e.d.sprite ? e.d.sprite->visibleRadii : glm::vec2(0.0f, 2.0f);
  if (radii.y <= 0.0f) return true;  // nothing of it shows
  constexpr float kMinPixels = 48.0f * 48.0f, kMinSaving = 0.1f;
  const float pixels = std::abs(e.toScreen.Determinant()) * e.rect.size.x * e.rect.size.y;
  if (pixels < kMinPixels) return false;
  const float tan8 = std::tan(glm::pi<float>() / 8.0f), cos8 = std::cos(glm::pi<float>() / 8.0f);
  const bool hole = radii.x > 0.1f;
  const float outerArea = std::min(4.0f, 8.0f * tan8 * radii.y * radii.y);
  const float innerArea = hole ? 2.0f * std::sqrt(2.0f) * radii.x * radii.x : 0.0f;
  if (outerArea - innerArea > 4.0f * (1.0f - kMinSaving)) return false;

  auto corner = [](float radius, int k) {
    const float a = glm::pi<float>() / 8.0f + float(k) * glm::pi<float>() / 4.0f;
    return radius * glm::vec2(std::cos(a), std::sin(a));
  };
  auto fan = [&](const Polygon& poly) {
    const Polygon c = ClipToSquare(poly);
    for (int i = 1; i + 1 < c.n; ++i) {
      auto v = [&](glm::vec2 q) {
        const glm::vec2 f = (q + 1.0f) * 0.5f;
        return e.V(f, f);
      };
      e.out.Triangle(e.image(), v(c.p[0]), v(c.p[i]), v(c.p[i + 1]));
    }
  };
  const float outer = radii.y / cos8;
  if (!hole) {
    Polygon o;
    for (int k = 0; k < 8; ++k) o.p[o.n++] = corner(outer, k);
    fan(o);
    return true;
  }
  for (int k = 0; k < 8; ++k) {
    Polygon seg;
    seg.p[0] = corner(radii.x, k);
    seg.p[1] = corner(outer, k);
    seg.p[2] = corner(outer, k + 1);
    seg.p[3] = corner(radii.x, k + 1);
    seg.n = 4;
    fan(seg);
  }
  return true;
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}

glm::vec2 SquarePoint(float degrees) {
  float r = glm::radians(degrees);
  glm::vec2 d(std::cos(r), std::sin(r));
  float m = std::max(std::abs(d.x), std::abs(d.y));
  glm::vec2 p = d / m;
  // Snap rounding noise so axis and corner points land exactly on the square.
  for (int i = 0; i < 2; ++i) {
    if (std::abs(p[i] - 1.0f) < 1e-5f) p[i] = 1.0f;
    if (std::abs(p[i] + 1.0f) < 1e-5f) p[i] = -1.0f;
    if (std::abs(p[i]) < 1e-5f) p[i] = 0.0f;
  }
  return p;
}

}  // namespace

int RadialFillPoints(float fillAmount, FillOrigin origin, bool clockwise, glm::vec2 (&points)[6]) {
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return 0;
  static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = fill * 360.0f;
  float dir = clockwise ? -1.0f : 1.0f;
  int n = 0;
  points[n++] = SquarePoint(start);
  // Corners of the square passed by the sweep (45, 135, 225, 315 degrees), in sweep order.
  float offsets[4];
  for (int k = 0; k < 4; ++k) offsets[k] = Wrap360(dir * (45.0f + 90.0f * k - start));
  std::sort(offsets, offsets + 4);
  for (float off : offsets)
    if (off < sweep) points[n++] = SquarePoint(start + dir * off);
  points[n++] = SquarePoint(start + dir * sweep);
  return n;
}

void BuildImageMesh(const ImageMeshData& d, const UiRect& rectIn, const UiAffine& toScreen,
                    UiDrawListBuilder& out) {
  if (rectIn.size.x <= 0.0f || rectIn.size.y <= 0.0f || (d.color.w <= 0.0f && d.under.w <= 0.0f)) return;
  UiRect rect = rectIn;

  if (d.preserveAspect && d.sprite && d.type != ImageType::Sliced) {
    glm::vec2 px = d.sprite->PixelSize();
    if (px.x > 0.0f && px.y > 0.0f) {
      float s = std::min(rect.size.x / px.x, rect.size.y / px.y);
      glm::vec2 size = px * s;
      rect.min += (rect.size - size) * 0.5f;
      rect.size = size;
    }
  }
  Emit e{d, rect, toScreen, out};

  switch (d.type) {
    case ImageType::Simple:
      if (!EmitBand(e)) e.Quad({0, 0}, {1, 1}, {0, 0}, {1, 1});
      return;

    case ImageType::Sliced: {
      glm::vec4 b = d.sprite ? d.sprite->border : glm::vec4(0.0f);
      glm::vec2 px = d.sprite ? d.sprite->PixelSize() : glm::vec2(0.0f);
      if (b == glm::vec4(0.0f) || px.x <= 0.0f || px.y <= 0.0f) {
        e.Quad({0, 0}, {1, 1}, {0, 0}, {1, 1});
        return;
      }
      // Borders in canvas units; shrink them together when the rect is smaller than both.
      float ppu = d.sprite->pixelsPerUnit > 0.0f ? d.sprite->pixelsPerUnit : 1.0f;
      glm::vec4 u = b / ppu;
      float sx = (u.x + u.z) > rect.size.x ? rect.size.x / (u.x + u.z) : 1.0f;
      float sy = (u.y + u.w) > rect.size.y ? rect.size.y / (u.y + u.w) : 1.0f;
      u.x *= sx; u.z *= sx; u.y *= sy; u.w *= sy;
      float fx[4] = {0.0f, u.x / rect.size.x, 1.0f - u.z / rect.size.x, 1.0f};
      float fy[4] = {0.0f, u.y / rect.size.y, 1.0f - u.w / rect.size.y, 1.0f};
      float ux[4] = {0.0f, b.x / px.x, 1.0f - b.z / px.x, 1.0f};
      float uy[4] = {0.0f, b.y / px.y, 1.0f - b.w / px.y, 1.0f};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          if (fx[i + 1] <= fx[i] || fy[j + 1] <= fy[j]) continue;
          e.Quad({fx[i], fy[j]}, {fx[i + 1], fy[j + 1]}, {ux[i], uy[j]}, {ux[i + 1], uy[j + 1]});
        }
      return;
    }

    case ImageType::Filled: {
      float fill = std::clamp(d.fillAmount, 0.0f, 1.0f);
      if (fill <= 0.0f) return;
      if (d.fillMethod == FillMethod::Horizontal) {
        float x0 = d.fillOrigin == 1 ? 1.0f - fill : 0.0f;
        e.Quad({x0, 0}, {x0 + fill, 1}, {x0, 0}, {x0 + fill, 1});
      } else if (d.fillMethod == FillMethod::Vertical) {
        float y0 = d.fillOrigin == 1 ? 1.0f - fill : 0.0f;
        e.Quad({0, y0}, {1, y0 + fill}, {0, y0}, {1, y0 + fill});
      } else {
        glm::vec2 pts[6];
        int n = RadialFillPoints(fill, d.fillOrigin, d.fillClockwise, pts);
        glm::vec2 c(0.5f);
        for (int i = 0; i + 1 < n; ++i) {
          glm::vec2 a = (pts[i] + 1.0f) * 0.5f, b = (pts[i + 1] + 1.0f) * 0.5f;
          // Keep every triangle counter-clockwise on screen.
          if (d.fillClockwise) std::swap(a, b);
          out.Triangle(e.image(), e.V(c, c), e.V(a, a), e.V(b, b));
        }
      }
      return;
    }
  }
}

}  // namespace df
