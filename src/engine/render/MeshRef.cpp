#include "engine/render/MeshRef.h"

#include "engine/core/FieldsJson.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshAsset.h"
#include "engine/render/MeshPrimitives.h"

namespace df {

void FieldTraits<MeshRef>::Read(MeshRef& f, const Json& j, ReadContext& ctx) {
  f = {};
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a shape name or null");
  const std::string name = j.get<std::string>();
  auto type = PrimitiveTypeFromName(name);
  if (!type && name.find('/') != std::string::npos) {
    // A generated mesh under assets/; the cached asset owns it for the run.
    if (!ctx.resources) ctx.Fail("mesh files cannot be loaded here");
    try {
      std::shared_ptr<MeshAsset> asset = ctx.resources->LoadAsset<MeshAsset>(name);
      f.ptr = std::shared_ptr<const Mesh>(asset, &asset->mesh);
    } catch (const ContentError& e) {
      ctx.Fail("mesh \"" + name + "\": " + e.what());
    }
    f.name = name;
    return;
  }
  if (!type)
    ctx.Fail("unknown mesh \"" + name + "\" (Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone, or a mesh file "
             "such as \"Meshes/Bodies/Player/Head\")");
  // The built-in shapes live for the whole run; the pointer does not own them.
  f.ptr = std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(*type));
  f.name = j.get<std::string>();
}

}  // namespace df
