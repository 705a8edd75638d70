/*
 * Holds a slow-motion pitch and two nested tuning values as plain data.
 */
#pragma once
// Stand-in (tests only).
struct DynamicConfig {
  float speedDowner = 0;
  float staminaDowner = 0;
};
struct GameConfig {
  float slowMoPitch = 0.5f;
  DynamicConfig dynamicConfig;
};
