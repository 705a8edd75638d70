/*
 * Paints small white images whose alpha channel holds the shape. Each shape is a function giving
 * the distance from a pixel centre to its edge, negative inside, and one rasteriser turns that
 * distance into coverage, optionally scaled by a second function for shading. Icons are described
 * in a unit square and converted to pixels on the way in and out. Lookup by name picks fixed
 * sizes, and every successful call builds a new image, as nothing is cached here.
 */
#include "engine/ui/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <glm/glm.hpp>

namespace df {
namespace SpriteFactory {
namespace {

// Coverage of a shape given its signed distance (negative inside) per pixel centre,
// anti-aliased over one pixel.
UiSprite Rasterise(int w, int h, const std::function<float(glm::vec2)>& sdf,
                   const std::function<float(glm::vec2)>& alphaScale = nullptr) {
  auto img = std::make_shared<UiImage>();
  img->width = w;
  img->height = h;
  img->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      glm::vec2 p(x + 0.5f, y + 0.5f);
      float d = sdf(p);
      // Distances must be in pixels for the one-pixel edge to hold: d = -0.5 is fully covered, d =
      // 0 gives half (alpha 128) and d = 0.5 gives nothing.
      float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (alphaScale) a *= alphaScale(p);
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      // Colour stays white even where alpha is 0, so filtered sampling at an edge does not blend
      // in a dark fringe.
      img->rgba[i] = img->rgba[i + 1] = img->rgba[i + 2] = 255;
      img->rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  img->revision = 1;
  UiSprite s;
  s.image = std::move(img);
  return s;
}

// Shrinks the box by r, measures the distance to that core, then takes r off again, which rounds
// the corners. Needs r no larger than either half extent. With half 31.5 and r 16, the point
// (31.5, 0) gives q.x = 16 and a distance of 0.
float RoundedBox(glm::vec2 p, glm::vec2 half, float r) {
  glm::vec2 q = glm::abs(p) - half + r;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Distance to a segment, for strokes of icons.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 pa = p - a, ba = b - a;
  // Clamping h keeps the nearest point between the ends, which gives strokes round caps. The ends
  // must differ, because their squared distance is the divisor.
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h);
}

// Signed distance to a convex polygon given counter-clockwise.
float Convex(glm::vec2 p, const glm::vec2* v, int n) {
  float inside = -1e9f, outside = 1e9f;
  bool out = false;
  for (int i = 0; i < n; ++i) {
    glm::vec2 a = v[i], b = v[(i + 1) % n];
    glm::vec2 e = glm::normalize(b - a);
    float side = e.x * (p.y - a.y) - e.y * (p.x - a.x);  // > 0 inside for CCW
    // Inside, the nearest edge line decides: sides of 3, 1 and 5 give -1. Outside, the lines run
    // on past the corners, so the distance to the edge segments is used instead.
    inside = std::max(inside, -side);
    if (side < 0.0f) out = true;
    outside = std::min(outside, Segment(p, a, b));
  }
  return out ? outside : inside;
}

}  // namespace

UiSprite RoundedRect(int size, float radius, float outline) {
  float half = size * 0.5f;
  glm::vec2 c(half);
  UiSprite s = Rasterise(size, size, [&](glm::vec2 p) {
    // The half-pixel inset puts the shape's edge on the centres of the outermost pixels, leaving
    // room for its soft edge within the image.
    float d = RoundedBox(p - c, glm::vec2(half - 0.5f), radius);
    // Folds the distance around the middle of the band so the outline grows inward: with outline
    // 4, d from -4 to 0 is covered.
    return outline > 0.0f ? std::abs(d + outline * 0.5f) - outline * 0.5f : d;
  });
  // The slice needs the whole corner plus a pixel for its soft edge: radius 16 gives 17 on each
  // side, leaving 30 of 64 pixels to stretch.
  float b = std::ceil(radius + 1.0f);
  s.border = glm::vec4(b);
  return s;
}

UiSprite Vignette(int size) {
  const float half = size * 0.5f;
  // Clear in the middle, thickening toward the edges and corners.
  return Rasterise(size, size, [](glm::vec2) { return -1.0f; }, [half](glm::vec2 p) {
    // Dividing by the square root of 2 makes r equal 1 at the corners. The middle of a side has r
    // of about 0.71 and ends near 0.72 alpha, while full alpha starts at r = 0.9.
    const float r = glm::length((p - glm::vec2(half)) / half) / 1.41421356f;
    const float t = std::clamp((r - 0.35f) / 0.55f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
  });
}

UiSprite Circle(int diameter) {
  float r = diameter * 0.5f;
  return Rasterise(diameter, diameter, [&](glm::vec2 p) { return glm::length(p - glm::vec2(r)) - (r - 0.5f); });
}

UiSprite Ring(int diameter, float width) {
  float r = diameter * 0.5f;
  return Rasterise(diameter, diameter, [&](glm::vec2 p) {
    // The distance is taken from the centre line of the band, so the width lies inside the disc:
    // diameter 128 and width 8 cover radii 55.5 to 63.5.
    float d = glm::length(p - glm::vec2(r)) - (r - 0.5f - width * 0.5f);
    return std::abs(d) - width * 0.5f;
  });
}

UiSprite JoystickBase(int diameter) {
  float r = diameter * 0.5f;
  float ring = std::max(2.0f, diameter * 0.035f);
  return Rasterise(
      diameter, diameter, [&](glm::vec2 p) { return glm::length(p - glm::vec2(r)) - (r - 0.5f); },
      [&](glm::vec2 p) {
        float d = r - 0.5f - glm::length(p - glm::vec2(r));  // distance in from the rim
        // Just outside the rim d is negative and still picks 1, so the soft outer edge is not
        // dimmed.
        return d < ring ? 1.0f : 0.28f;
      });
}

UiSprite JoystickKnob(int diameter) {
  float r = diameter * 0.5f;
  return Rasterise(
      diameter, diameter, [&](glm::vec2 p) { return glm::length(p - glm::vec2(r)) - (r - 0.5f); },
      [&](glm::vec2 p) {
        float t = glm::length(p - glm::vec2(r)) / r;  // brighter towards the middle
        return 0.95f - 0.35f * t * t;
      });
}

UiSprite White() {
  return Rasterise(4, 4, [](glm::vec2) { return -1.0f; });
}

// Works in unit coordinates, so each distance is multiplied by the size before rasterising;
// without that, the edge would blur across the whole icon.
UiSprite Icon(std::string_view name, int size) {
  // Drawn in a unit square (0..1, y up in the picture) and scaled to the size.
  float n = static_cast<float>(size);
  float w = 0.11f;  // stroke half width
  std::function<float(glm::vec2)> f;
  if (name == "pause") {
    f = [=](glm::vec2 q) {
      glm::vec2 a = glm::abs(q - glm::vec2(0.33f, 0.5f)) - glm::vec2(0.1f, 0.32f);
      glm::vec2 b = glm::abs(q - glm::vec2(0.67f, 0.5f)) - glm::vec2(0.1f, 0.32f);
      auto box = [](glm::vec2 d) { return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f); };
      return std::min(box(a), box(b));
    };
  } else if (name == "play") {
    f = [](glm::vec2 q) {
      const glm::vec2 v[3] = {{0.28f, 0.16f}, {0.82f, 0.5f}, {0.28f, 0.84f}};
      return Convex(q, v, 3);
    };
  } else if (name == "star") {
    f = [](glm::vec2 q) {
      // Five triangles from the centre to each point, joined.
      float d = 1e9f;
      for (int k = 0; k < 5; ++k) {
        float a = glm::radians(90.0f + 72.0f * k);
        float l = glm::radians(90.0f + 72.0f * k - 36.0f), r = glm::radians(90.0f + 72.0f * k + 36.0f);
        glm::vec2 c(0.5f, 0.48f);
        // Vertices run by rising angle: notch, tip, next notch. That is the counter-clockwise
        // order Convex needs.
        const glm::vec2 v[3] = {c + 0.18f * glm::vec2(std::cos(l), std::sin(l)),
                                c + 0.42f * glm::vec2(std::cos(a), std::sin(a)),
                                c + 0.18f * glm::vec2(std::cos(r), std::sin(r))};
        d = std::min(d, Convex(q, v, 3));
      }
      // The triangles begin at the chords between notches at radius 0.18, which leaves the middle
      // open; a disc of radius 0.19 fills it and covers the seams.
      return std::min(d, glm::length(q - glm::vec2(0.5f, 0.48f)) - 0.19f);
    };
  } else {
    struct Seg { glm::vec2 a, b; };
    std::vector<Seg> segs;
    if (name == "plus") segs = {{{0.5f, 0.2f}, {0.5f, 0.8f}}, {{0.2f, 0.5f}, {0.8f, 0.5f}}};
    else if (name == "cross") segs = {{{0.25f, 0.25f}, {0.75f, 0.75f}}, {{0.25f, 0.75f}, {0.75f, 0.25f}}};
    else if (name == "check") segs = {{{0.2f, 0.52f}, {0.42f, 0.3f}}, {{0.42f, 0.3f}, {0.8f, 0.72f}}};
    else if (name == "arrow_left") segs = {{{0.62f, 0.2f}, {0.34f, 0.5f}}, {{0.34f, 0.5f}, {0.62f, 0.8f}}};
    else if (name == "arrow_right") segs = {{{0.38f, 0.2f}, {0.66f, 0.5f}}, {{0.66f, 0.5f}, {0.38f, 0.8f}}};
    else if (name == "home")
      segs = {{{0.18f, 0.5f}, {0.5f, 0.8f}}, {{0.5f, 0.8f}, {0.82f, 0.5f}}, {{0.28f, 0.5f}, {0.28f, 0.2f}},
              {{0.28f, 0.2f}, {0.72f, 0.2f}}, {{0.72f, 0.2f}, {0.72f, 0.5f}}};
    else return UiSprite{};
    // `segs` is captured by value because it goes out of scope before `f` is called.
    f = [segs, w](glm::vec2 q) {
      float d = 1e9f;
      for (const Seg& sg : segs) d = std::min(d, Segment(q, sg.a, sg.b));
      // The stroke radius used is 0.066 of the square, about 6.3 pixels at size 96.
      return d - w * 0.6f;
    };
  }
  // Image rows run top down; the shapes are drawn y up.
  return Rasterise(size, size, [&](glm::vec2 p) { return f(glm::vec2(p.x / n, 1.0f - p.y / n)) * n; });
}

UiSprite ByName(std::string_view name) {
  if (name.substr(0, 5) == "icon_") return Icon(name.substr(5));
  if (name == "rounded") return RoundedRect(64, 16.0f);
  if (name == "rounded_outline") return RoundedRect(64, 16.0f, 4.0f);
  if (name == "circle") return Circle(128);
  if (name == "vignette") return Vignette(128);
  if (name == "ring") return Ring(128, 8.0f);
  if (name == "joystick_base") return JoystickBase(256);
  if (name == "joystick_knob") return JoystickKnob(128);
  if (name == "white") return White();
  return UiSprite{};
}

}  // namespace SpriteFactory
}  // namespace df
