/*
 * Turns the output of one seeded generator into ranged numbers, points, directions and rotations.
 * The helpers share and advance that generator, so adding or reordering calls changes later
 * results for the same seed. Those that pick points retry until one fits, and so use a varying
 * number of draws.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace df {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;  // empty range gives its lower bound
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(_rng);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  // 24 bits of the generator mapped onto a closed interval, so both ends can come up.
  const double u = static_cast<double>(_rng() >> 40) / static_cast<double>((1ull << 24) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

float Random::value() { return Range(0.0f, 1.0f); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    const Vec3 p = insideUnitSphere();
    const float len = glm::length(p);
    // Dividing a tiny vector would magnify its rounding error, so points this near the centre are
    // drawn again.
    if (len > 1e-4f) return p / len;
  }
}

Quat Random::rotation() {
  const float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
  // The squares of a and b sum to 1, which makes the rotations uniform.
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace df
