#pragma once
// The screen projection every off-screen marker uses. A point level with or behind the
// camera is first moved to just in front of it on the same side, so its screen position
// still points the right way.
#include "engine/core/MathUtil.h"

namespace df {
class Camera;
}

struct IndicatorProjection {
  df::Vec3 screen{0.0f};
  bool onScreen = false;
};

IndicatorProjection ProjectForIndicator(const df::Camera& camera, const df::Vec3& worldPoint);
