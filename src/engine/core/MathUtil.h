#pragma once
// The vector and rotation operations gameplay code is written in. Left-handed, Y up, +Z
// forward, angles in degrees: Euler(0, a, 0) turns +Z towards (sin a, 0, cos a).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace math {

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Applied as Z, then X, then Y, so yaw is outermost.
Quat Euler(float xDeg, float yDeg, float zDeg);
inline Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
// Inverse of Euler, each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float deg, const Vec3& axis);
// Rotation whose +Z is `forward` and whose +Y is as close to `up` as possible; identity for a
// zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);  // normalised, shortest path
Quat RotateTowards(const Quat& from, const Quat& to, float maxDeg);
float AngleBetween(const Quat& a, const Quat& b);  // degrees, 0..180

// Unsigned angle between two vectors, 0..180 degrees.
float Angle(const Vec3& from, const Vec3& to);
// Angle from `from` to `to` seen around `axis`, -180..180 degrees.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);  // shortest difference, -180..180
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
float Sign(float v);  // 1 for zero, as the platform does

// Critically damped approach of `current` to `target`; `velocity` carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = 1e30f);

float Magnitude(const Vec3& v);
Vec3 Normalized(const Vec3& v);  // zero stays zero
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
bool Approximately(float a, float b);

}  // namespace math
}  // namespace df
