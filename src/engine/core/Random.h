#pragma once
// The engine's one generator. Integer ranges include the lower bound and exclude the upper;
// float ranges include both ends.
#include <cstdint>
#include <random>

#include "engine/core/MathUtil.h"

namespace df {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : _rng(seed) {}
  void Seed(std::uint64_t seed) { _rng.seed(seed); }

  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float value();  // 0..1 inclusive
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();
  Vec3 onUnitSphere();
  Quat rotation();
  std::uint64_t NextU64() { return _rng(); }

 private:
  std::mt19937_64 _rng;
};

}  // namespace df
