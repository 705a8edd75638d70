#pragma once
// Stand-in (tests only): the stepped volume by distance.
struct Utilitiess {
  static float CalculateVolume(float d) {
    if (d < 14) return 1.0f;
    if (d < 20) return 0.85f;
    if (d < 26) return 0.7f;
    if (d < 32) return 0.55f;
    if (d < 38) return 0.4f;
    return 0.2f;
  }
};
