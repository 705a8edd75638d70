#include "engine/ui/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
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
      float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (alphaScale) a *= alphaScale(p);
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      img->rgba[i] = img->rgba[i + 1] = img->rgba[i + 2] = 255;
      img->rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  img->revision = 1;
  UiSprite s;
  s.image = std::move(img);
  return s;
}

float RoundedBox(glm::vec2 p, glm::vec2 half, float r) {
  glm::vec2 q = glm::abs(p) - half + r;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

}  // namespace

UiSprite RoundedRect(int size, float radius, float outline) {
  float half = size * 0.5f;
  glm::vec2 c(half);
  UiSprite s = Rasterise(size, size, [&](glm::vec2 p) {
    float d = RoundedBox(p - c, glm::vec2(half - 0.5f), radius);
    return outline > 0.0f ? std::abs(d + outline * 0.5f) - outline * 0.5f : d;
  });
  float b = std::ceil(radius + 1.0f);
  s.border = glm::vec4(b);
  return s;
}

UiSprite Circle(int diameter) {
  float r = diameter * 0.5f;
  return Rasterise(diameter, diameter, [&](glm::vec2 p) { return glm::length(p - glm::vec2(r)) - (r - 0.5f); });
}

UiSprite Ring(int diameter, float width) {
  float r = diameter * 0.5f;
  return Rasterise(diameter, diameter, [&](glm::vec2 p) {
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

UiSprite ByName(std::string_view name) {
  if (name == "rounded") return RoundedRect(64, 16.0f);
  if (name == "rounded_outline") return RoundedRect(64, 16.0f, 4.0f);
  if (name == "circle") return Circle(128);
  if (name == "ring") return Ring(128, 8.0f);
  if (name == "joystick_base") return JoystickBase(256);
  if (name == "joystick_knob") return JoystickKnob(128);
  if (name == "white") return White();
  return UiSprite{};
}

}  // namespace SpriteFactory
}  // namespace df
