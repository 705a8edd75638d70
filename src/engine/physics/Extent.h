#pragma once
// Collider sizes that content may not make negative. They read and assign as a plain float
// or vector everywhere; only loading differs: a negative value fails the load with the file,
// the object path and the field, instead of reaching Bullet.
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

namespace df {

// Far beyond any level, and small enough that volumes and Bullet's margins stay finite.
inline constexpr float kMaxExtent = 100000.0f;

struct Extent {
  float value = 0.0f;
  constexpr Extent() = default;
  constexpr Extent(float v) : value(v) {}
  constexpr operator float() const { return value; }
  constexpr Extent& operator=(float v) {
    value = v;
    return *this;
  }
};

struct Extent3 : Vec3 {
  constexpr Extent3() : Vec3(0.0f) {}
  constexpr Extent3(float x, float y, float z) : Vec3(x, y, z) {}
  constexpr Extent3(const Vec3& v) : Vec3(v) {}
  Extent3& operator=(const Vec3& v) {
    Vec3::operator=(v);
    return *this;
  }
};

template <> struct FieldTraits<Extent> {
  static constexpr const char* kKind = "number";
  static void Read(Extent& f, const Json& j, ReadContext& ctx) {
    const float v = ReadFiniteFloat(j, ctx);
    if (!(v >= 0.0f)) ctx.Fail("must not be negative (is " + std::to_string(v) + ")");
    if (v > kMaxExtent) ctx.Fail("too large (is " + std::to_string(v) + ", at most " + std::to_string(kMaxExtent) + ")");
    f.value = v;
  }
  static Json Write(const Extent& f) { return f.value; }
  static void Copy(Extent& d, const Extent& s, CloneContext&) { d = s; }
};

template <> struct FieldTraits<Extent3> {
  static constexpr const char* kKind = "vector";
  static void Read(Extent3& f, const Json& j, ReadContext& ctx) {
    Vec3 v;
    FieldTraits<Vec3>::Read(v, j, ctx);
    if (!(v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f))
      ctx.Fail("must not be negative (is [" + std::to_string(v.x) + ", " + std::to_string(v.y) +
               ", " + std::to_string(v.z) + "])");
    if (v.x > kMaxExtent || v.y > kMaxExtent || v.z > kMaxExtent)
      ctx.Fail("too large (at most " + std::to_string(kMaxExtent) + " on each axis)");
    f = v;
  }
  static Json Write(const Extent3& f) { return FieldTraits<Vec3>::Write(f); }
  static void Copy(Extent3& d, const Extent3& s, CloneContext&) { d = s; }
};

}  // namespace df
