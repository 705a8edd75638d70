#pragma once
// The engine clock. Game time is scaled (slow motion stretches it, time scale 0 stops it);
// real time is not.
#include <cstdint>

namespace df {

struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0.0f;          // scaled, capped; reads fixedDeltaTime inside a fixed step
  float unscaledDeltaTime = 0.0f;  // real, capped
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0.0;           // game seconds since start
  double unscaledTime = 0.0;   // real seconds since start
  double fixedTime = 0.0;
  std::int64_t frameCount = 0;
  bool inFixedTimeStep = false;

  double realtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace df
