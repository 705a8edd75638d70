/*
 * Fills a mesh from JSON, checking everything strictly before it reaches the Mesh setters. The
 * reader rejects unknown fields, loads the main geometry, then loads each lower-detail version
 * through the same geometry path and attaches it. Errors go to ReadContext::Fail, and the checks
 * count on that call not returning, since the lines after them use the value unguarded.
 */
#include "engine/render/MeshAsset.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

#include "engine/core/FieldsJson.h"

namespace df {

namespace {

std::vector<float> Numbers(const Json& j, const char* key, ReadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) ctx.Fail(std::string("\"") + key + "\" must be an array of numbers");
  std::vector<float> out;
  out.reserve(it->size());
  for (const Json& v : *it) {
    if (!v.is_number()) ctx.Fail(std::string("\"") + key + "\" must be an array of numbers");
    const float x = v.get<float>();
    // A JSON number may be too large for a float, such as 1e39, and turn into infinity here.
    if (!std::isfinite(x)) ctx.Fail(std::string("\"") + key + "\" holds a number out of range");
    out.push_back(x);
  }
  return out;
}

// Expects a length divisible by three; leftover numbers would be dropped, so callers check first.
std::vector<glm::vec3> Triples(const std::vector<float>& f) {
  std::vector<glm::vec3> out(f.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
  return out;
}

// Positions, normals and triangles of `j` (the mesh itself or one of its lower-detail
// versions) into `mesh`.
void ReadGeometry(Mesh& mesh, const Json& j, ReadContext& ctx) {
  const std::vector<float> positions = Numbers(j, "positions", ctx);
  const std::vector<float> normals = Numbers(j, "normals", ctx);
  const std::vector<float> triangles = Numbers(j, "triangles", ctx);
  if (positions.empty() || positions.size() % 3 != 0) ctx.Fail("\"positions\" must hold three numbers a vertex");
  const std::size_t count = positions.size() / 3;
  if (count > kMaxMeshAssetVertices) ctx.Fail("too many vertices (" + std::to_string(count) + ")");
  if (normals.size() != positions.size()) ctx.Fail("\"normals\" must hold one normal per vertex");
  if (triangles.empty() || triangles.size() % 3 != 0) ctx.Fail("\"triangles\" must hold three indices a triangle");
  std::vector<std::uint32_t> indices;
  indices.reserve(triangles.size());
  for (float t : triangles) {
    // Indices were read as floats, so fractions must be refused as well as values out of range.
    // With 4 vertices, 0 to 3 pass, while -1, 1.5 and 4 fail.
    if (t < 0 || t >= float(count) || std::floor(t) != t)
      ctx.Fail("triangle index " + std::to_string(t) + " is not a vertex (0.." + std::to_string(count - 1) + ")");
    indices.push_back(std::uint32_t(t));
  }
  std::vector<glm::vec3> n = Triples(normals);
  for (glm::vec3& v : n) {
    // Rescales to unit length; a normal too short to have a usable direction becomes straight up.
    const float len = glm::length(v);
    v = len > 1e-6f ? v / len : glm::vec3(0, 1, 0);
  }
  // Vertices go in before triangles because SetTriangles drops any triangle whose indices are not
  // below the current vertex count.
  mesh.SetVertices(Triples(positions));
  mesh.SetNormals(n);
  mesh.SetTriangles(indices);
  mesh.RecalculateBounds();
}

// Fails on the first key outside the known list, so a misspelt optional field is reported and not
// silently ignored.
void RejectUnknownFields(const Json& j, std::initializer_list<const char*> known, const char* what, ReadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) ctx.Fail("unknown field \"" + it.key() + "\" in " + what);
  }
}

}  // namespace

void FieldTraits<MeshAsset>::Read(MeshAsset& f, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("a mesh file holds an object with positions, normals and triangles");
  RejectUnknownFields(j, {"name", "positions", "normals", "triangles", "lods"}, "a mesh file", ctx);
  const auto nameIt = j.find("name");
  // Assigning a fresh mesh clears old geometry and lower-detail versions but keeps this mesh's id.
  // A missing or non-string name falls back to "mesh".
  f.mesh = Mesh(nameIt != j.end() && nameIt->is_string() ? nameIt->get<std::string>() : std::string("mesh"));
  ReadGeometry(f.mesh, j, ctx);
  const auto lods = j.find("lods");
  if (lods == j.end()) return;
  if (!lods->is_array()) ctx.Fail("\"lods\" must be an array of lower-detail versions");
  // Starting at infinity lets the first version use any finite threshold above 0. After that each
  // must be smaller: 0.3 then 0.1 passes, 0.3 then 0.3 fails. ForScreenSize needs this order.
  float previous = std::numeric_limits<float>::infinity();
  for (const Json& l : *lods) {
    if (!l.is_object()) ctx.Fail("a lower-detail version holds belowScreenSize, positions, normals and triangles");
    RejectUnknownFields(l, {"belowScreenSize", "positions", "normals", "triangles"}, "a lower-detail version", ctx);
    const auto below = l.find("belowScreenSize");
    if (below == l.end() || !below->is_number() || !(below->get<float>() > 0.0f) || !(below->get<float>() < previous))
      ctx.Fail("a lower-detail version's \"belowScreenSize\" must be a number above 0 and below the one before it");
    previous = below->get<float>();
    auto lod = std::make_shared<Mesh>(f.mesh.name + " lod" + std::to_string(f.mesh.lods().size() + 1));
    ReadGeometry(*lod, l, ctx);
    f.mesh.AddLod(std::move(lod), previous);
  }
}

}  // namespace df
