#pragma once
// The scene's atmosphere: the sun, ambient light, fog, the colour the camera clears to and
// the colour grade. Levels set these per atmosphere (day, cloudy, night, winter). Colours
// are as authored (sRGB); the renderer lights in linear space.
#include <glm/glm.hpp>

#include "engine/render/ColorGrade.h"

namespace df {

struct SunLight {
  bool enabled = true;
  glm::vec3 direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));  // the way light travels
  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 1.0f;  // 0 = shadows invisible, 1 = only ambient in shadow
};

struct RenderEnvironment {
  glm::vec4 ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
  bool fog = true;
  glm::vec4 fogColor{0.62f, 0.70f, 0.80f, 1.0f};
  float fogStartDistance = 20.0f;
  float fogEndDistance = 150.0f;
  glm::vec4 backgroundColor{0.62f, 0.70f, 0.80f, 1.0f};
  ColorGrade grade;
};

}  // namespace df
