/*
 * Builds, compares and steps rotations, vectors, scalars and angles on top of glm. Angles come in
 * and go out in degrees and are converted only around the trigonometric calls. Degenerate input
 * such as a zero axis or vector mostly gets a fixed answer instead of a division by zero. The
 * functions keep no state; SmoothDamp leaves its velocity with the caller.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/norm.hpp>

namespace df::math {

Quat AngleAxis(float deg, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-9f) return Identity();
  return glm::angleAxis(deg * kDeg2Rad, axis / len);
}

Quat Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, kUp) * AngleAxis(xDeg, kRight) * AngleAxis(zDeg, kForward);
}

// fmod keeps the sign, so -30 becomes 330. Values within 1e-4 of 360 snap to 0, so rounding noise
// just below zero does not read as a full turn.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

// Pitch comes from asin, so it lands in 0..90 or 270..360, and other inputs return as an
// equivalent triple: Euler(120, 0, 0) reads back as (60, 180, 180).
Vec3 EulerAngles(const Quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; column j is the image of axis j.
  const float sx = -m[2][1];
  const float x = std::asin(std::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold roll into yaw
    // Yaw and roll turn about the same line here, so only their combination can be recovered:
    // Euler(90, 50, 20) reads back as (90, 30, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::length2(forward) < 1e-12f) return Identity();
  const Vec3 z = glm::normalize(forward);
  Vec3 x = glm::cross(up, z);
  if (glm::length2(x) < 1e-12f) {  // forward parallel to up: pick any right
    x = glm::cross(std::abs(z.y) < 0.99f ? kUp : kForward, z);
  }
  x = glm::normalize(x);
  // No normalising needed: z and x are already unit length and perpendicular.
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalized(from), b = Normalized(to);
  // Normalized turns very short vectors into exact zero, which this test catches before
  // glm::rotation, which expects unit vectors.
  if (glm::length2(a) < 1e-12f || glm::length2(b) < 1e-12f) return Identity();
  return glm::rotation(a, b);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping the sign picks the shorter arc.
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                             a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

float AngleBetween(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // acos is noisy near 1, so rotations closer than about 0.16 degrees count as equal.
  // RotateTowards then returns its target whatever maxDeg is.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDeg) {
  const float angle = AngleBetween(from, to);
  if (angle < 1e-5f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDeg / angle));
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::length2(from) * glm::length2(to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would give NaN.
  return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// Only the sign depends on the axis; the angle is not measured in the plane across it. Parallel or
// opposite vectors come out positive.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  // With the usual cross formula, turning +Z to +X about +Y comes out positive.
  const float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -unsignedAngle : unsignedAngle;
}

// NaN fails both comparisons and passes through unchanged.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works for a descending range: InverseLerp(10, 0, 4) is 0.6.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

// Lands exactly on the target once within reach. A negative maxDelta moves away from it: from 2
// towards 5 by -1 gives 1.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + d / dist * maxDelta;
}

// floor rather than truncation makes negative input wrap upwards: Repeat(-30, 360) is 330. Length
// must be positive; the clamp absorbs rounding at either end.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// A triangle wave of period 2 * length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20.
// Exactly half a turn stays +180.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: 358 towards 10 by 5 gives 363. Within reach, the target comes back as
// passed in.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the distance considered: maxSpeed 10 with smoothTime 0.5 acts on at
  // most 5 units. The overshoot test below therefore needs the unclamped target.
  change = Clamp(change, -maxChange, maxChange);
  const float t = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = t + (change + temp) * exp;
  if ((original - current > 0.0f) == (output > original)) {  // never overshoot
    output = original;
    velocity = deltaTime > 0 ? (output - original) / deltaTime : 0.0f;
  }
  return output;
}

// Each component is damped by itself, so maxSpeed limits each axis and not the length of the
// motion.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

float Magnitude(const Vec3& v) { return glm::length(v); }

Vec3 Normalized(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.0f);
}

// Dividing by the squared length lets the normal have any length: (3, 4, 0) against (0, 2, 0)
// gives (3, 0, 0).
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  const float n2 = glm::length2(normal);
  if (n2 < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / n2);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float len = glm::length(v);
  // The len > 0 test matters when maxLength is negative and v is zero, which would divide by zero.
  return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

// The tolerance grows with the larger magnitude, about 0.001 at 1000, and never drops below 8e-6,
// so values near zero can still match.
bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

}  // namespace df::math
