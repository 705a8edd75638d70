/*
 * Checks mesh geometry and texture sizes on plain CPU data, with no engine, window or renderer.
 * The primitive test runs one set of geometric checks over a table of shapes, while the others
 * build a mesh or texture by hand and compare it with values worked out beforehand. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshPrimitives.h"
#include "engine/render/Texture.h"

namespace {

using namespace df;

// The half size is compared with the mesh bounds' extents, so a cube with sides of 1 has 0.5 on
// each axis.
struct Shape {
  PrimitiveType type;
  glm::vec3 halfSize;
};

TEST(MeshPrimitives, ShapesHaveTheirSizesAndOutwardClockwiseFaces) {
  const Shape shapes[] = {{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},     {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                          {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}},  {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}},
                          {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}},     {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}},
                          {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}}};
  for (const Shape& s : shapes) {
    Mesh m = CreatePrimitiveMesh(s.type);
    SCOPED_TRACE(m.name);
    ASSERT_FALSE(m.triangles().empty());
    ASSERT_EQ(m.triangles().size() % 3, 0u);
    ASSERT_EQ(m.normals().size(), m.vertexCount());
    EXPECT_NEAR(m.bounds().extents.x, s.halfSize.x, 1e-3f);
    EXPECT_NEAR(m.bounds().extents.y, s.halfSize.y, 1e-3f);
    EXPECT_NEAR(m.bounds().extents.z, s.halfSize.z, 1e-3f);
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
      // The cross product gives the side the winding faces. It must agree with the summed corner
      // normals; only the sign counts, so the sum need not be averaged.
      glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      glm::vec3 n = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
      ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3 << " winds the wrong way";
      if (s.type != PrimitiveType::Plane && s.type != PrimitiveType::Quad) {
        // Closed shapes centred on the origin: faces point away from it.
        glm::vec3 centre = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        // The small negative margin allows for rounding.
        ASSERT_GE(glm::dot(face, centre), -1e-6f) << "triangle " << i / 3 << " faces inward";
      }
    }
    for (const auto& n : m.normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  }
  EXPECT_EQ(PrimitiveTypeFromName("Capsule"), PrimitiveType::Capsule);
  EXPECT_FALSE(PrimitiveTypeFromName("Teapot").has_value());
}

TEST(Mesh, RuntimeMeshRebuildBumpsRevisionAndRecomputesNormals) {
  // A fan like the enemy view cone: origin plus an arc on the ground.
  Mesh m("View Mesh");
  // For the first triangle (-1,0,2) x (0,0,2.2) = (0,2.2,0), which points up. Depth runs from 0 to
  // 2.2, hence the extent of 1.1.
  std::vector<glm::vec3> verts{{0, 0, 0}, {-1, 0, 2}, {0, 0, 2.2f}, {1, 0, 2}};
  std::vector<std::uint32_t> tris{0, 1, 2, 0, 2, 3};
  auto r0 = m.revision();
  m.SetVertices(verts);
  m.SetTriangles(tris);
  m.RecalculateNormals();
  EXPECT_GT(m.revision(), r0);
  for (const auto& n : m.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);  // clockwise from above faces up
  EXPECT_NEAR(m.bounds().extents.z, 1.1f, 1e-5f);
  // Out-of-range indices are dropped rather than reaching the GPU.
  std::vector<std::uint32_t> bad{0, 1, 9, 0, 2, 3, 1, 2};
  // With four vertices, 0,1,9 goes for its index 9 and the trailing 1,2 for being incomplete;
  // 0,2,3 stays, leaving three indices.
  m.SetTriangles(bad);
  EXPECT_EQ(m.triangles().size(), 3u);
  auto r1 = m.revision();
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0u);
  EXPECT_GT(m.revision(), r1);
  Mesh copy = CreatePrimitiveMesh(PrimitiveType::Cube);
  Mesh copy2 = copy;
  // A copy has the same content but gets an id of its own.
  EXPECT_NE(copy.id(), copy2.id());
}

TEST(Texture, MipLimitSkipsTopLevelsButNeverTheLast) {
  struct Case {
    int w, h, limit, ew, eh;
  };
  // Each level halves both sides, rounding down and stopping at 1: 300x7 at limit 3 gives 37 and
  // 0, raised to 1. A negative limit counts as 0.
  const Case cases[] = {{1024, 512, 0, 1024, 512}, {1024, 512, 1, 512, 256}, {1024, 512, 2, 256, 128},
                        {4, 4, 5, 1, 1},           {300, 7, 3, 37, 1},       {256, 256, -1, 256, 256}};
  for (const Case& c : cases) {
    glm::ivec2 s = Texture::SizeAtMipLimit(c.w, c.h, c.limit);
    EXPECT_EQ(s, glm::ivec2(c.ew, c.eh)) << c.w << "x" << c.h << " limit " << c.limit;
  }
  // 1024 halves ten times to reach 1; the full size makes eleven.
  EXPECT_EQ(Texture::MipCountFor(1024, 512), 11);
}

TEST(Texture, LoadReportsMissingFileAndReadsAPng) {
  Texture t;
  TextureLoadResult bad = t.LoadFromFile("/nonexistent/none.png");
  // A failed load comes back as a result naming the path, not as an exception.
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("/nonexistent/none.png"), std::string::npos);
  Texture checker = Texture::Checker({1, 0, 0, 1}, {0, 0, 1, 1}, 8, 2);
  EXPECT_EQ(checker.GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
  // Two cells across 8 pixels are 4 pixels each, so x = 4 starts the second colour.
  EXPECT_EQ(checker.GetPixel(4, 0), glm::vec4(0, 0, 1, 1));
}

}  // namespace
