/*
 * Converts between sRGB and linear light and turns a grade's settings into a matrix, a scale and
 * an offset. Each of those three cleans the settings through Sanitized first, so raw asset values
 * may be passed in. Apply chains them in order: matrix, fast encoding, then the affine step.
 */
#include "engine/render/ColorGrade.h"

#include <algorithm>
#include <cmath>

namespace df {

namespace {

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

float SrgbToLinear(float c) {
  // Above 1 the curve continues: emission brighter than white stays brighter.
  c = std::isfinite(c) ? std::max(c, 0.0f) : 0.0f;
  // 0.5 decodes to about 0.214, and 2 to about 4.95.
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 SrgbToLinear(const glm::vec3& c) { return {SrgbToLinear(c.x), SrgbToLinear(c.y), SrgbToLinear(c.z)}; }
glm::vec3 LinearToSrgb(const glm::vec3& c) { return {LinearToSrgb(c.x), LinearToSrgb(c.y), LinearToSrgb(c.z)}; }

glm::vec3 EncodeSrgbFast(const glm::vec3& linear) {
  // Least-squares fit of the sRGB curve in x, sqrt x, x sqrt x and the fourth root; the
  // shaders' kEncodeSrgb is the same expression.
  glm::vec3 x = glm::clamp(linear, 0.0f, 1.0f);
  glm::vec3 s = glm::sqrt(x), q = glm::sqrt(s);
  glm::vec3 e = 1.7915309f * s - 0.23226128f * q + x * (0.43225298f * s - 0.98341667f);
  // The clamp is needed at both ends: the fit gives about 1.008 at white and dips slightly below 0
  // for tiny inputs such as 0.0001.
  return glm::clamp(e, 0.0f, 1.0f);
}

ColorGrade ColorGrade::Sanitized() const {
  ColorGrade g = *this;
  // The fallback comes before the clamp because std::clamp lets NaN through. An infinite exposure
  // therefore becomes 1, not 16.
  auto channel = [](float v, float lo, float hi, float fallback) { return std::clamp(Finite(v, fallback), lo, hi); };
  g.tint = {channel(tint.r, 0.0f, 4.0f, 1.0f), channel(tint.g, 0.0f, 4.0f, 1.0f), channel(tint.b, 0.0f, 4.0f, 1.0f), 1.0f};
  g.exposure = channel(exposure, 0.0f, 16.0f, 1.0f);
  g.saturation = channel(saturation, 0.0f, 4.0f, 1.0f);
  g.contrast = channel(contrast, 0.0f, 4.0f, 1.0f);
  g.lift = {channel(lift.r, 0.0f, 1.0f, 0.0f), channel(lift.g, 0.0f, 1.0f, 0.0f), channel(lift.b, 0.0f, 1.0f, 0.0f), 1.0f};
  return g;
}

glm::mat3 ColorGrade::LinearMatrix() const {
  const ColorGrade g = Sanitized();
  // Saturation blends each colour with its own luminance: one matrix, columns first.
  const glm::vec3 w(0.2126f, 0.7152f, 0.0722f);
  const float s = g.saturation;
  glm::mat3 sat;
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) sat[col][row] = (1.0f - s) * w[col] + (row == col ? s : 0.0f);
  const glm::vec3 t = glm::vec3(g.tint.r, g.tint.g, g.tint.b) * g.exposure;
  glm::mat3 tint(0.0f);
  tint[0][0] = t.x, tint[1][1] = t.y, tint[2][2] = t.z;
  // Saturation acts first; the other way round, a saturation of 0 would also grey out the tint.
  return tint * sat;
}

glm::vec3 ColorGrade::DisplayScale() const {
  const ColorGrade g = Sanitized();
  const glm::vec3 lift(g.lift.r, g.lift.g, g.lift.b);
  return g.contrast * (1.0f - lift);
}

glm::vec3 ColorGrade::DisplayOffset() const {
  const ColorGrade g = Sanitized();
  const glm::vec3 lift(g.lift.r, g.lift.g, g.lift.b);
  // Scale and offset together are lift + (1 - lift) * ((e - 0.5) * contrast + 0.5). Contrast 1.2
  // and lift 0.1 give 1.08 and 0.01, taking mid grey 0.5 to 0.55.
  return (0.5f - 0.5f * g.contrast) * (1.0f - lift) + lift;
}

glm::vec3 ColorGrade::Apply(const glm::vec3& linear) const {
  const glm::vec3 graded = LinearMatrix() * linear;
  return glm::clamp(EncodeSrgbFast(graded) * DisplayScale() + DisplayOffset(), 0.0f, 1.0f);
}

}  // namespace df
