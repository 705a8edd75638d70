#include "engine/render/MeshRef.h"

#include "engine/render/MeshPrimitives.h"

namespace df {

void FieldTraits<MeshRef>::Read(MeshRef& f, const Json& j, ReadContext& ctx) {
  f = {};
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a shape name or null");
  auto type = PrimitiveTypeFromName(j.get<std::string>());
  if (!type)
    ctx.Fail("unknown mesh \"" + j.get<std::string>() + "\" (Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone)");
  // The built-in shapes live for the whole run; the pointer does not own them.
  f.ptr = std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(*type));
  f.name = j.get<std::string>();
}

}  // namespace df
