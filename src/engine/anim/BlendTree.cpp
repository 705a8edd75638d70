/*
 * Turns a blend parameter into child weights that sum to 1, and eases a value towards a target.
 * The weight functions resize and overwrite the caller's vector, which comes back empty when there
 * are no children. Blend1DWeights relies on children sorted by threshold; SmoothDamp keeps its
 * state in the caller's velocity.
 */
#include "engine/anim/BlendTree.h"
#include <algorithm>
#include <cmath>

namespace df {

void Blend1DWeights(const std::vector<BlendChild>& ch, float x, std::vector<float>& out) {
  out.assign(ch.size(), 0.0f);
  if (ch.empty()) return;
  if (x <= ch.front().threshold) {
    out.front() = 1.0f;
    return;
  }
  if (x >= ch.back().threshold) {
    out.back() = 1.0f;
    return;
  }
  for (size_t i = 0; i + 1 < ch.size(); ++i) {
    float a = ch[i].threshold, b = ch[i + 1].threshold;
    if (x >= a && x <= b) {
      // Thresholds 0 and 1 with x 0.25 give 0.75 and 0.25; the test avoids dividing by zero for
      // equal thresholds.
      float u = b > a ? (x - a) / (b - a) : 0.0f;
      out[i] = 1.0f - u;
      out[i + 1] = u;
      return;
    }
  }
}

void Blend2DWeights(const std::vector<BlendChild>& ch, glm::vec2 p, std::vector<float>& out) {
  size_t n = ch.size();
  out.assign(n, 0.0f);
  if (n == 0) return;
  if (n == 1) {
    out[0] = 1.0f;
    return;
  }
  float total = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 pi = ch[i].position;
    glm::vec2 d = p - pi;
    float h = 1.0f;
    for (size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      glm::vec2 e = ch[j].position - pi;
      float len2 = glm::dot(e, e);
      // Coincident children skip each other and end up with equal weights.
      if (len2 < 1e-12f) continue;
      // The quotient is the fraction of the way from this child to child j, and the largest one
      // sets the weight.
      h = std::min(h, 1.0f - glm::dot(d, e) / len2);
    }
    out[i] = std::max(h, 0.0f);
    total += out[i];
  }
  if (total <= 1e-8f) {  // outside every band: take the nearest child
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
      if (glm::length(p - ch[i].position) < glm::length(p - ch[best].position)) best = i;
    std::fill(out.begin(), out.end(), 0.0f);
    out[best] = 1.0f;
    return;
  }
  for (float& w : out) w /= total;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x): at x = 1 it gives 1 / 2.715, about 0.368.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

}  // namespace df
