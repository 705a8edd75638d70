// Colour conversions and the grade's arithmetic, checked against the sRGB definition.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/ColorGrade.h"

namespace {

using namespace df;

TEST(ColorGrade, SrgbCurveRoundTripsAndTheShaderEncoderStaysClose) {
  // 0.04045 is where the sRGB curve passes from its straight segment to its power part, so both
  // pieces and their join are tried.
  for (float c : {0.0f, 0.01f, 0.04045f, 0.2f, 0.5f, 0.735f, 1.0f}) {
    EXPECT_NEAR(LinearToSrgb(SrgbToLinear(c)), c, 1e-5f) << c;
    // The fit the shaders run: within two 8-bit steps everywhere.
    const float linear = SrgbToLinear(c);
    EXPECT_NEAR(EncodeSrgbFast(glm::vec3(linear)).x, c, 0.009f) << c;
  }
  // By the power part: ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.2140.
  EXPECT_NEAR(SrgbToLinear(0.5f), 0.2140f, 1e-4f);
  EXPECT_GT(SrgbToLinear(1.5f), 1.0f);  // bright emission stays bright
  EXPECT_EQ(SrgbToLinear(-1.0f), 0.0f);
  // NaN fails every ordered comparison, so a clamp's result depends on how it is written; zero is
  // required here.
  EXPECT_EQ(SrgbToLinear(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(EncodeSrgbFast(glm::vec3(4.0f)), glm::vec3(1.0f));  // overbright clips to white
}

TEST(ColorGrade, EachControlMovesThePictureTheWayItsNameSays) {
  const glm::vec3 orange = SrgbToLinear(glm::vec3(0.9f, 0.5f, 0.2f));
  const glm::vec3 plain = ColorGrade{}.Apply(orange);
  // Apply takes linear light and returns encoded sRGB, so a default grade gives the authored
  // colour back.
  EXPECT_NEAR(glm::distance(plain, glm::vec3(0.9f, 0.5f, 0.2f)), 0.0f, 0.012f);

  ColorGrade grey;
  grey.saturation = 0.0f;
  const glm::vec3 g = grey.Apply(orange);
  EXPECT_NEAR(g.x, g.y, 1e-4f);
  EXPECT_NEAR(g.y, g.z, 1e-4f);

  ColorGrade brighter;
  brighter.exposure = 2.0f;
  EXPECT_GT(brighter.Apply(orange).y, plain.y + 0.1f);

  ColorGrade cold;
  cold.tint = {0.8f, 0.9f, 1.2f, 1.0f};
  EXPECT_LT(cold.Apply(orange).x, plain.x);
  EXPECT_GT(cold.Apply(orange).z, plain.z);

  ColorGrade punchy;
  punchy.contrast = 1.5f;
  const glm::vec3 dark = SrgbToLinear(glm::vec3(0.2f)), light = SrgbToLinear(glm::vec3(0.8f));
  // Contrast pushes away from mid grey in encoded values: 0.2 gets darker, 0.8 lighter and 0.5
  // stays put.
  EXPECT_LT(punchy.Apply(dark).x, ColorGrade{}.Apply(dark).x);
  EXPECT_GT(punchy.Apply(light).x, ColorGrade{}.Apply(light).x);
  EXPECT_NEAR(punchy.Apply(SrgbToLinear(glm::vec3(0.5f))).x, 0.5f, 0.01f);  // mid grey holds

  ColorGrade lifted;
  lifted.lift = {0.1f, 0.1f, 0.2f, 1.0f};
  // Lift is in output terms: 0.2 on black comes out as 0.2 without a further sRGB encoding.
  EXPECT_NEAR(lifted.Apply(glm::vec3(0.0f)).z, 0.2f, 1e-4f);  // blacks rise
  EXPECT_NEAR(lifted.Apply(glm::vec3(1.0f)).z, 1.0f, 0.01f);  // whites stay
}

TEST(ColorGrade, OutOfRangeValuesComeBackIntoRange) {
  ColorGrade wild;
  wild.exposure = -3.0f;
  wild.saturation = std::numeric_limits<float>::infinity();
  wild.contrast = std::numeric_limits<float>::quiet_NaN();
  wild.lift = {-1.0f, 2.0f, 0.5f, 1.0f};
  const ColorGrade s = wild.Sanitized();
  // Finite values go to the nearest bound, while infinity and NaN come back as 1.
  EXPECT_EQ(s.exposure, 0.0f);
  EXPECT_EQ(s.saturation, 1.0f);
  EXPECT_EQ(s.contrast, 1.0f);
  EXPECT_EQ(s.lift.r, 0.0f);
  EXPECT_EQ(s.lift.g, 1.0f);
  // Called on the raw grade, not on the sanitized copy, so Apply itself has to cope with NaN and
  // infinity.
  const glm::vec3 out = wild.Apply(glm::vec3(0.3f));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(out[i]) && out[i] >= 0.0f && out[i] <= 1.0f);
}

}  // namespace
