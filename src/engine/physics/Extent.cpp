/*
 * Reads collider sizes from JSON and writes them back, reporting negative or oversized values with
 * the limit or number at fault.
 */
#include "engine/physics/Extent.h"

#include "engine/core/FieldsJson.h"

namespace df {

void FieldTraits<Extent>::Read(Extent& f, const Json& j, ReadContext& ctx) {
  const float v = ReadFiniteFloat(j, ctx);
  if (!(v >= 0.0f)) ctx.Fail("must not be negative (is " + std::to_string(v) + ")");
  // The limit is inclusive: exactly 100000 passes, as does zero above.
  if (v > kMaxExtent) ctx.Fail("too large (is " + std::to_string(v) + ", at most " + std::to_string(kMaxExtent) + ")");
  f.value = v;
}

void FieldTraits<Extent>::Write(const Extent& f, Json& out) { out = f.value; }

void FieldTraits<Extent3>::Read(Extent3& f, const Json& j, ReadContext& ctx) {
  Vec3 v;
  FieldTraits<Vec3>::Read(v, j, ctx);
  // Negated rather than written as x < 0, so a NaN on one axis would be refused too.
  if (!(v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f))
    ctx.Fail("must not be negative (is [" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
             std::to_string(v.z) + "])");
  if (v.x > kMaxExtent || v.y > kMaxExtent || v.z > kMaxExtent)
    ctx.Fail("too large (at most " + std::to_string(kMaxExtent) + " on each axis)");
  f = v;
}

}  // namespace df
