#pragma once
// How the stick decides about cover: a player running past a barrier is not pulled into it,
// one who stops at it or pushes toward it is, and one who pushes away leaves it.
#include "engine/core/MathUtil.h"

namespace cover_steering {

// `direction` is the camera-relative input (not normalised), `magnitude` its squared length,
// `spotForward` the way the cover spot faces (toward its barrier).
bool TakesCover(const df::Vec3& direction, float magnitude, const df::Vec3& spotForward);
bool LeavesCover(const df::Vec3& direction, float magnitude, const df::Vec3& spotForward);

// Squared stick length below which the stick counts as at rest (the first-input threshold).
constexpr float kRest = 0.1f;
// Squared stick length from which a push away from the barrier breaks cover (half tilt).
constexpr float kBreak = 0.25f;
// Cosine of the widest angle between the push and the barrier's facing that still counts as
// steering into the cover (30 degrees): rounding the barrier's end on a diagonal does not.
constexpr float kInto = 0.866f;

}  // namespace cover_steering
