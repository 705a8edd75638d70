#pragma once
// Colour handling of the lit picture: content colours are authored as sRGB, lighting adds
// and multiplies in linear light, and the result is graded and encoded for the display.
// A grade is a data asset; the game picks one per atmosphere.
//
// The grade runs in two steps, both cheap enough for a per-pixel budget on a software
// rasteriser: a 3x3 matrix on linear light (white balance, exposure, saturation), then the
// display encoding, then an affine step on the encoded value (contrast around mid grey,
// lift of the blacks). The shaders fold each step into uniforms computed here.
#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace df {

// Exact sRGB transfer functions, per channel. Decoding keeps values above 1 (bright
// emission); encoding clamps to the display's 0..1.
float SrgbToLinear(float c);
float LinearToSrgb(float c);
glm::vec3 SrgbToLinear(const glm::vec3& c);
glm::vec3 LinearToSrgb(const glm::vec3& c);
// The encoder the shaders run: three square roots and a blend, within 0.4% of the exact
// curve above 0.02 and never more than 0.01 off in the darkest steps.
glm::vec3 EncodeSrgbFast(const glm::vec3& linear);

struct ColorGrade {
  Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // white balance, multiplies linear light
  float exposure = 1.0f;               // linear gain before encoding
  float saturation = 1.0f;             // 0 grey, 1 as lit, above 1 richer
  float contrast = 1.0f;               // on the encoded value, around mid grey
  Color lift{0.0f, 0.0f, 0.0f, 1.0f};  // raises the blacks per channel (0..1), whites stay

  template <class V>
  void Fields(V& v) {
    v("tint", tint);
    v("exposure", exposure);
    v("saturation", saturation);
    v("contrast", contrast);
    v("lift", lift);
  }

  // Negative or non-finite values would turn the picture black or NaN; bring them back.
  ColorGrade Sanitized() const;
  // The linear step: tint x exposure x saturation.
  glm::mat3 LinearMatrix() const;
  // The display step: encoded x scale + offset.
  glm::vec3 DisplayScale() const;
  glm::vec3 DisplayOffset() const;
  // The whole grade as the shaders run it: linear light in, display value (0..1) out.
  glm::vec3 Apply(const glm::vec3& linear) const;
};

}  // namespace df
