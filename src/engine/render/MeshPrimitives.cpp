/*
 * Generates the built-in shapes as vertex and index lists and hands out cached copies.
 * CreatePrimitiveMesh picks a generator, which appends to a fresh Builder; the round shapes are
 * first described as rings, which Lathe sweeps around Y. Triangles pass through Builder::Tri,
 * which settles their winding from the vertex normals, so normals must be right before a triangle
 * is added. SharedPrimitiveMesh keeps one mesh per type in a static cache and gives round ones a
 * coarser level, with the switch size worked out by LowerDetailScreenSize.
 */
#include "engine/render/MeshPrimitives.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace df {

namespace {

struct Builder {
  std::vector<glm::vec3> pos, nrm;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> tri;

  std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
    pos.push_back(p);
    nrm.push_back(n);
    uv.push_back(t);
    return std::uint32_t(pos.size() - 1);
  }
  // Winds the triangle clockwise as seen from the side its vertex normals point to, so
  // every generator can list corners in whatever order is easiest.
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    glm::vec3 face = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
    glm::vec3 want = nrm[a] + nrm[b] + nrm[c];
    // This is a squared length, so triangles whose cross product is shorter than 1e-7 are dropped.
    // At a pole or cone apex two corners coincide, and only one triangle of each quad survives.
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (pole slivers)
    if (glm::dot(face, want) < 0.0f) std::swap(b, c);
    tri.insert(tri.end(), {a, b, c});
  }
  // Corners must go round the outline in order, since the split runs along the a-c diagonal.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  Mesh Build(const char* name) {
    Mesh m(name);
    m.SetVertices(pos);
    m.SetNormals(nrm);
    m.SetUVs(uv);
    m.SetTriangles(tri);
    return m;
  }
};

// Each face gets its own four vertices, 24 in all, because a shared corner could hold only one
// normal and the edges would shade as if rounded.
void Cube(Builder& b) {
  const std::array<glm::vec3, 6> normals{glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                                         glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
  for (const glm::vec3& n : normals) {
    // The helper axis must not be parallel to n, or the cross product below would be zero; the top
    // and bottom faces therefore use X instead of Y.
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(n, u);
    glm::vec3 c = n * 0.5f;
    auto a = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    auto bb = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    auto cc = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    auto d = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.Quad(a, bb, cc, d);
  }
}

// A lathe around Y: rings of (radius, y, normal in the XY half plane).
struct Ring {
  float radius, y;
  glm::vec2 normal;  // (outward, up)
  float v;
};

// Each ring stores segments + 1 vertices: the last repeats the first position with u = 1 instead
// of 0, so the texture does not run backwards across the seam. With 16 segments the stride is 17,
// and vertex s of ring i is base + i * 17 + s.
void Lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
  std::uint32_t base = std::uint32_t(b.pos.size());
  for (const Ring& r : rings) {
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * float(s) / float(segments);
      glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
      glm::vec3 n = glm::normalize(dir * r.normal.x + glm::vec3(0, r.normal.y, 0));
      b.Vertex(dir * r.radius + glm::vec3(0, r.y, 0), n, {float(s) / float(segments), r.v});
    }
  }
  int stride = segments + 1;
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = base + std::uint32_t(i * stride + s);
      b.Quad(a, a + 1, a + 1 + stride, a + stride);
    }
  }
}

// The cap has its own vertices with a vertical normal, which keeps the rim sharp against the side
// wall.
void Disc(Builder& b, float y, float radius, float ny, int segments) {
  glm::vec3 n(0, ny, 0);
  auto centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  std::uint32_t first = std::uint32_t(b.pos.size());
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * float(s) / float(segments);
    b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, n,
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
}

void Hemisphere(std::vector<Ring>& rings, float radius, float centreY, bool top, int steps, float v0,
                float v1) {
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / float(steps);
    // Top: from the equator up to the pole; bottom: from the pole up to the equator.
    float phi = top ? t * glm::half_pi<float>() : -glm::half_pi<float>() + t * glm::half_pi<float>();
    float r = std::cos(phi) * radius;
    // The cosine of a rounded half pi is tiny but not zero, and may be negative. Snapping it to
    // zero puts the pole vertices on one point, so Tri can discard the slivers.
    if (r < 1e-5f) r = 0.0f;
    rings.push_back({r, centreY + std::sin(phi) * radius, {std::cos(phi), std::sin(phi)},
                     v0 + (v1 - v0) * t});
  }
}

}  // namespace

Mesh CreatePrimitiveMesh(PrimitiveType type, int segments) {
  if (segments < 3) segments = 3;
  Builder b;
  switch (type) {
    case PrimitiveType::Cube:
      Cube(b);
      return b.Build("Cube");
    case PrimitiveType::Sphere: {
      std::vector<Ring> rings;
      Hemisphere(rings, 0.5f, 0.0f, false, segments / 2, 0.0f, 0.5f);
      // Both halves contain the equator at the same height, so one copy is removed. With 16
      // segments this leaves 9 + 9 - 1 = 17 rings.
      rings.pop_back();
      Hemisphere(rings, 0.5f, 0.0f, true, segments / 2, 0.5f, 1.0f);
      Lathe(b, rings, segments);
      return b.Build("Sphere");
    }
    case PrimitiveType::Capsule: {
      std::vector<Ring> rings;
      // Both equator rings stay here, at y = -0.5 and 0.5: the quads Lathe puts between them form
      // the straight wall, covering v from 0.25 to 0.75.
      Hemisphere(rings, 0.5f, -0.5f, false, segments / 4 + 1, 0.0f, 0.25f);
      Hemisphere(rings, 0.5f, 0.5f, true, segments / 4 + 1, 0.75f, 1.0f);
      Lathe(b, rings, segments);
      return b.Build("Capsule");
    }
    case PrimitiveType::Cylinder:
      Lathe(b, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, segments);
      Disc(b, 1.0f, 0.5f, 1.0f, segments);
      Disc(b, -1.0f, 0.5f, -1.0f, segments);
      return b.Build("Cylinder");
    case PrimitiveType::Cone: {
      // Slope normal of a cone of radius 0.5 and height 1.
      glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
      // The apex is a full ring of radius zero, so each segment keeps its own slope normal there.
      Lathe(b, {{0.5f, -0.5f, n, 0.0f}, {0.0f, 0.5f, n, 1.0f}}, segments);
      Disc(b, -0.5f, 0.5f, -1.0f, segments);
      return b.Build("Cone");
    }
    case PrimitiveType::Plane: {
      // Ten cells a side need 11 x 11 = 121 vertices and give 200 triangles; `segments` has no
      // effect on this shape.
      const int cells = 10;
      std::uint32_t first = std::uint32_t(b.pos.size());
      for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
          b.Vertex({-5.0f + x, 0.0f, -5.0f + z}, {0, 1, 0}, {float(x) / cells, float(z) / cells});
      for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
          std::uint32_t a = first + std::uint32_t(z * (cells + 1) + x);
          b.Quad(a, a + 1, a + 1 + cells + 1, a + cells + 1);
        }
      return b.Build("Plane");
    }
    case PrimitiveType::Quad: {
      glm::vec3 n(0, 0, -1);
      auto a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
      auto c = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
      auto d = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
      auto e = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
      b.Quad(a, c, d, e);
      return b.Build("Quad");
    }
  }
  // Reached only for a value outside the enum.
  return Mesh("Empty");
}

namespace {

// Round shapes get an eight-sided stand-in for when they are small on screen: below the
// screen size at which its outline strays a pixel at 720 lines from the sixteen-sided one.
constexpr int kSharedSegments = 16, kLowerDetailSegments = 8;
constexpr float kLodErrorPixels = 1.0f, kLodScreenLines = 720.0f;

bool IsRound(PrimitiveType type) {
  return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder ||
         type == PrimitiveType::Cone;
}

}  // namespace

float LowerDetailScreenSize(const Mesh& mesh, float radius, int segments) {
  // A ring of n sides strays 1 - cos(pi / n) of its radius; the sphere spans `size` of
  // the view's height, 2 * bounding radius in metres.
  const float stray = (1.0f - std::cos(glm::pi<float>() / float(segments))) * radius;
  const float bounding = glm::length(mesh.bounds().extents);
  return kLodErrorPixels * 2.0f * bounding / (stray * kLodScreenLines);
}

const Mesh& SharedPrimitiveMesh(PrimitiveType type) {
  // Indexed by the enum's value, so the array size must grow with PrimitiveType. Meshes stay in
  // place until exit, which MeshRef relies on when it points at one without owning it.
  static std::array<std::unique_ptr<Mesh>, 7> cache;
  auto& slot = cache[std::size_t(type)];
  if (!slot) {
    slot = std::make_unique<Mesh>(CreatePrimitiveMesh(type, kSharedSegments));
    if (IsRound(type)) {
      auto lod = std::make_shared<Mesh>(CreatePrimitiveMesh(type, kLowerDetailSegments));
      slot->AddLod(lod, LowerDetailScreenSize(*slot, 0.5f, kLowerDetailSegments));
    }
  }
  return *slot;
}

// Matching is exact and case-sensitive, and "Box" is a second name for the cube. MeshRef::Read
// tries this first and treats a name as a file path only when it returns nothing.
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, PrimitiveType> kNames[] = {
      {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
      {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
      {"Box", PrimitiveType::Cube}, {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad}, {"Cone", PrimitiveType::Cone}};
  for (const auto& [n, t] : kNames)
    if (n == name) return t;
  return std::nullopt;
}

}  // namespace df
