#pragma once
// Blend weights of 1D and 2D blend trees.
#include <vector>
#include <glm/glm.hpp>
#include "engine/anim/AnimatorController.h"

namespace df {

// 1D: linear between the two neighbouring thresholds, clamped at the ends.
void Blend1DWeights(const std::vector<BlendChild>& children, float x, std::vector<float>& out);
// 2D freeform: gradient-band interpolation over the children's positions, so any layout
// (idle in the middle, eight directions around it) blends without gaps.
void Blend2DWeights(const std::vector<BlendChild>& children, glm::vec2 p, std::vector<float>& out);

// Mirrors the platform's smooth damping (a critically damped spring reaching the target in
// about `smoothTime`); `velocity` carries between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace df
