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
  static void Read(Extent& f, const Json& j, ReadContext& ctx);
  static void Write(const Extent& f, Json& out);
  static void Copy(Extent& d, const Extent& s, CloneContext&) { d = s; }
};

template <> struct FieldTraits<Extent3> {
  static constexpr const char* kKind = "vector";
  static void Read(Extent3& f, const Json& j, ReadContext& ctx);
  static void Write(const Extent3& f, Json& out) { FieldTraits<Vec3>::Write(f, out); }
  static void Copy(Extent3& d, const Extent3& s, CloneContext&) { d = s; }
};

}  // namespace df
