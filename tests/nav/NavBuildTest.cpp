/*
 * Checks building a navigation mesh from level geometry, querying it, saving and loading it, and
 * turning it into debug lines and triangles. Each test fills a NavGeometry with boxes or triangles
 * or takes a ready level from navtest, builds a NavMesh from it, then asks the mesh for sampled
 * positions and paths and compares these with the known layout. Failure tests also match a word in
 * the status detail, so rewording an error message can break them. Tests share no state: each
 * builds its own meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "NavTestLevel.h"

using namespace df;

namespace {

TEST(NavBuild, BadGeometryIsAnErrorWithDetailNeverACrash) {
  // A quad standing in the plane z = 0, 4 m wide and 3 m high. Its normal is horizontal, so the
  // geometry is valid but has nothing to stand on.
  const glm::vec3 wall[] = {{0, 0, 0}, {0, 3, 0}, {4, 0, 0}, {4, 3, 0}};
  const std::uint32_t wallTris[] = {0, 1, 2, 2, 1, 3};
  const std::uint32_t badIndex[] = {0, 1, 9};
  struct Case {
    const char* name;
    NavGeometry geometry;
    NavStatusCode code;
    const char* mentions;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", NavGeometry{}, NavStatusCode::EmptyGeometry, "no geometry"});
  {
    NavGeometry g;
    g.AddTriangles(glm::mat4(1.0f), wall, wallTris);
    cases.push_back({"only a vertical wall", g, NavStatusCode::NoWalkableSurface, "no walkable surface"});
  }
  {
    NavGeometry g;
    // With the default agent radius of 0.5, the surface shrinks by 0.5 from each side, so a top
    // 0.6 wide has nothing left; it would need more than 1.0.
    g.AddBox({0, 0, 0}, {0.6f, 1.0f, 0.6f});  // a post: its top is narrower than an agent
    cases.push_back({"nothing wide enough", g, NavStatusCode::NoWalkableSurface, "radius"});
  }
  {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {10, 1, 10});
    // The floor added before it is good by itself, so only the NaN box can make this case fail.
    g.AddBox({std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1});
    cases.push_back({"NaN coordinate", g, NavStatusCode::InvalidGeometry, "not finite"});
  }
  {
    NavGeometry g;
    // The span passes just the first three vertices, so indices 0 and 1 are in range and 9 is not.
    g.AddTriangles(glm::mat4(1.0f), std::span(wall, 3), badIndex);
    cases.push_back({"index out of range", g, NavStatusCode::InvalidGeometry, "triangle 0 indexes vertex 9"});
  }
  {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {10, 1, 10}, glm::quat(1, 0, 0, 0), kNavNotWalkable);
    cases.push_back({"floor marked not walkable", g, NavStatusCode::NoWalkableSurface, "not walkable"});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMesh mesh;
    navtest::Build(navtest::WallLevel(), mesh);  // a failed build must not leave the old mesh
    const NavStatus st = NavMeshBuilder::Build(c.geometry, NavMeshBuildSettings{}, mesh);
    EXPECT_EQ(st.code, c.code) << st.detail;
    EXPECT_NE(st.detail.find(c.mentions), std::string::npos) << st.detail;
    EXPECT_FALSE(mesh.valid());
    NavMeshPath path;
    EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  }
}

TEST(NavBuild, HundredMetreLevelIsTiledAndPathsCrossTileBorders) {
  NavMesh mesh;
  NavBuildStats stats;
  const NavStatus st = NavMeshBuilder::Build(navtest::OpenLevel(300), NavMeshBuildSettings{}, mesh, &stats);
  ASSERT_TRUE(st.ok()) << st.detail;
  // A side of about 100 m divided by 32 m is 3.125, which rounds up to 4 tiles.
  EXPECT_EQ(mesh.TileCount(), 16);  // 4 x 4 tiles of 32 m
  EXPECT_EQ(stats.tilesBuilt, 16);
  EXPECT_EQ(stats.polygons, mesh.PolygonCount());
  // The surface stops a radius (and the ledge voxel) short of the floor's edges.
  EXPECT_NEAR(mesh.boundsMin().x, -49.35f, 0.2f);
  EXPECT_NEAR(mesh.boundsMax().z, 49.35f, 0.2f);
  EXPECT_NEAR(mesh.boundsMin().y, 0.0f, 0.01f);
  // Corner to corner: every tile border on the diagonal is crossed.
  auto a = mesh.SamplePosition({-47.0f, 0.0f, -47.0f}, 3.0f);
  auto b = mesh.SamplePosition({47.0f, 0.0f, 47.0f}, 3.0f);
  ASSERT_TRUE(a && b);
  NavMeshPath path;
  ASSERT_TRUE(mesh.CalculatePath(a->position, b->position, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  float length = 0.0f;
  for (std::size_t i = 1; i < path.corners.size(); ++i) length += glm::distance(path.corners[i - 1], path.corners[i]);
  // No route can be shorter than the straight line, about 133 m here, so that is the lower bound;
  // the 0.01 absorbs float rounding. The upper bound of 1.3 times leaves room for small detours at
  // polygon corners but not for a real one.
  const float straight = glm::distance(a->position, b->position);
  EXPECT_GE(length, straight - 0.01f);
  EXPECT_LT(length, straight * 1.3f);
}

TEST(NavBuild, MeshesUnderMirroredTransformsStayWalkable) {
  // A 10 m floor quad wound so its front faces up.
  const glm::vec3 quad[] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}, {5, 0, 5}};
  const std::uint32_t tris[] = {0, 1, 2, 2, 1, 3};
  // A negative scale on one axis reverses the winding: with x mirrored, the first triangle's raw
  // normal points down. The builder has to allow for that, or the last two floors would count as
  // ceilings.
  for (const glm::vec3 scale : {glm::vec3(1, 1, 1), glm::vec3(-1, 1, 1), glm::vec3(1, 1, -2)}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale.x << "," << scale.y << "," << scale.z);
    NavGeometry g;
    g.AddTriangles(glm::scale(glm::mat4(1.0f), scale), quad, tris);
    NavMesh mesh;
    navtest::Build(g, mesh);
    EXPECT_TRUE(mesh.SamplePosition({2, 0, 2}, 0.1f).has_value());
  }
  // Upside down it is a ceiling: nothing to stand on.
  NavGeometry g;
  // The quad lies at y = 0, so this scale moves no vertex. Just the sign of the transform's
  // determinant tells this ceiling from the floor above.
  g.AddTriangles(glm::scale(glm::mat4(1.0f), glm::vec3(1, -1, 1)), quad, tris);
  NavMesh mesh;
  EXPECT_EQ(NavMeshBuilder::Build(g, {}, mesh).code, NavStatusCode::NoWalkableSurface);
}

TEST(NavBuild, NotWalkableBoxesBlockButOfferNoSurface) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {20, 1, 20});
  g.AddBox({0, 0.5f, 0}, {6, 1, 6}, glm::quat(1, 0, 0, 0), kNavNotWalkable);  // 1 m high crate
  g.AddBox({6, 0.15f, 6}, {4, 0.3f, 4});  // a low step anyone walks onto
  NavMesh mesh;
  navtest::Build(g, mesh);
  // The crate spans x and z from -3 to 3 with its top at y = 1. The floor is 1 m below this point,
  // outside the 0.5 search, so a hit could come from the crate's top alone.
  EXPECT_FALSE(mesh.SamplePosition({0, 1, 0}, 0.5f).has_value());  // no surface on the crate
  auto step = mesh.SamplePosition({6, 0.3f, 6}, 0.2f);
  ASSERT_TRUE(step.has_value());
  EXPECT_NEAR(step->position.y, 0.3f, 0.1f);
  NavMeshPath path;
  ASSERT_TRUE(mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.corners.size(), 2u);  // round the crate
  ASSERT_TRUE(mesh.CalculatePath({-5, 0, 6}, {6, 0.3f, 6}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);  // up the step
}

TEST(NavBuild, AreaMasksLimitSamplingAndPaths) {
  NavGeometry g;
  g.AddBox({-5, -0.5f, 0}, {10, 1, 10});
  // The two floors meet at x = 0, so a path from the left half to the right one has to enter area
  // 3.
  g.AddBox({5, -0.5f, 0}, {10, 1, 10}, glm::quat(1, 0, 0, 0), 3);  // area 3 on the right
  NavMesh mesh;
  navtest::Build(g, mesh);
  auto right = mesh.SamplePosition({5, 0, 0}, 0.5f);
  ASSERT_TRUE(right.has_value());
  EXPECT_EQ(right->area, 3);
  // The mask has one bit per area. With just the walkable bit set, the nearest permitted floor is
  // about 5 m away, far beyond the 0.5 search.
  EXPECT_FALSE(mesh.SamplePosition({5, 0, 0}, 0.5f, 1 << kNavWalkableArea).has_value());
  NavMeshPath path;
  ASSERT_TRUE(mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(mesh.CalculatePath({-5, 0, 0}, {-1, 0, 0}, path, 1 << kNavWalkableArea));
  // A goal on an excluded area makes the call fail, rather than give a partial path up to the
  // border.
  EXPECT_FALSE(mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, path, 1 << kNavWalkableArea));
}

TEST(NavBake, RoundTripsAndRefusesForeignData) {
  const NavGeometry geometry = navtest::WallLevel();
  NavMesh built;
  navtest::Build(geometry, built);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(built.Save(bytes).ok());
  std::uint32_t magic = 0, version = 0;
  std::memcpy(&magic, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  EXPECT_EQ(magic, NavMesh::kBakeMagic);
  EXPECT_EQ(version, NavMesh::kBakeVersion);

  const std::uint64_t source = NavMeshBuilder::SourceHash(geometry, NavMeshBuildSettings{});
  NavMesh loaded;
  ASSERT_TRUE(loaded.Load(bytes, source).ok());
  EXPECT_EQ(loaded.PolygonCount(), built.PolygonCount());
  EXPECT_EQ(loaded.settings().agentRadius, 0.5f);
  NavMeshPath a, b;
  ASSERT_TRUE(built.CalculatePath({0, 0, -5}, {0, 0, 5}, a));
  ASSERT_TRUE(loaded.CalculatePath({0, 0, -5}, {0, 0, 5}, b));
  // Corners are compared without a tolerance: a loaded mesh must give exactly the path of the mesh
  // it was saved from.
  EXPECT_EQ(a.corners, b.corners);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::uint64_t hash;
    const char* mentions;
  };
  std::vector<Case> cases;
  // Flips bits in a copy, leaving the original bytes intact for the other cases. XOR with a
  // nonzero value is certain to change the byte, whatever it held.
  auto patched = [&](std::size_t at, std::uint8_t v) {
    auto d = bytes;
    d[at] ^= v;
    return d;
  };
  cases.push_back({"wrong magic", patched(0, 0xff), 0, "magic"});
  cases.push_back({"newer version", patched(4, 0x02), 0, "version"});
  // The bytes are untouched and the hash differs from the right one in a single bit, so the hash
  // alone must cause the refusal.
  cases.push_back({"other geometry", bytes, source ^ 1, "different level geometry"});
  cases.push_back({"truncated", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 10), 0, "truncated"});
  cases.push_back({"trailing bytes", [&] { auto d = bytes; d.push_back(0); return d; }(), 0, "trailing"});
  cases.push_back({"empty", {}, 0, "magic"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMesh m;
    const NavStatus st = m.Load(c.data, c.hash);
    EXPECT_EQ(st.code, NavStatusCode::BadData);
    EXPECT_NE(st.detail.find(c.mentions), std::string::npos) << st.detail;
    EXPECT_FALSE(m.valid());
  }
}

TEST(NavDebug, DebugMeshCoversTheSurfaceAndOutlinesTheWalls) {
  NavMesh mesh;
  navtest::Build(navtest::WallLevel(), mesh);
  NavDebugMesh debug;
  mesh.BuildDebugMesh(debug);
  ASSERT_FALSE(debug.triangles.empty());
  EXPECT_EQ(debug.triangles.size() % 3, 0u);
  EXPECT_EQ(debug.polygonEdges.size() % 2, 0u);
  EXPECT_EQ(debug.boundaryEdges.size() % 2, 0u);
  float area = 0.0f;
  for (std::size_t i = 0; i < debug.triangles.size(); i += 3) {
    const glm::vec3 &a = debug.triangles[i], &b = debug.triangles[i + 1], &c = debug.triangles[i + 2];
    // Half the cross product of two sides in the xz plane: legs of 2 and 3 at a right angle give
    // 3. Height is ignored, and the absolute value makes winding irrelevant.
    area += 0.5f * std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
    // Nothing drawn inside the wall.
    const glm::vec3 m = (a + b + c) / 3.0f;
    EXPECT_FALSE(m.x < 12.0f && std::abs(m.z) < 0.5f && m.y < 1.0f);
  }
  // Floor 39 x 39 after erosion, less the wall's and the island's footprints, plus the
  // island's top: roughly 1521 - 64 - 81 + 49.
  EXPECT_NEAR(area, 1425.0f, 40.0f);
  // The wall's face is a boundary: some boundary edge runs along z = -1.
  bool wallEdge = false;
  // Points come in pairs, one pair per edge. Both ends must lie near z = -1, so an edge that
  // merely touches that line doesn't count.
  for (std::size_t i = 0; i < debug.boundaryEdges.size(); i += 2)
    wallEdge |= std::abs(debug.boundaryEdges[i].z + 1.0f) < 0.05f &&
                std::abs(debug.boundaryEdges[i + 1].z + 1.0f) < 0.05f;
  EXPECT_TRUE(wallEdge);
}

}  // namespace
