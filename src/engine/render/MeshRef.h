#pragma once
// A mesh held by a field: a built-in shape by name ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad", "Cone"), a generated mesh file under assets/ (a path with a
// "/", see MeshAsset.h), or a mesh built by code.
#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/render/Mesh.h"

namespace df {

struct MeshRef {
  std::shared_ptr<const Mesh> ptr;
  std::string name;  // the shape's name when it came from data
  const Mesh* get() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
};

template <> struct FieldTraits<MeshRef> {
  static constexpr const char* kKind = "mesh";
  static void Read(MeshRef& f, const Json& j, ReadContext& ctx);
  static void Write(const MeshRef& f, Json& out) { detail::WriteNameOrNull(f.name, out); }
  static void Copy(MeshRef& d, const MeshRef& s, CloneContext&) { d = s; }
};

}  // namespace df
