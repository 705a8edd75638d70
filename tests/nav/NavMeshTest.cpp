/*
 * Checks path finding, raycasts and nearest-point sampling on a navigation mesh built from the
 * shared wall level. The fixture builds that mesh once for the suite and every test queries the
 * same one, so a test that altered it would affect those run after it. Expected numbers come from
 * the level's box sizes and a 0.5 m agent radius, which pulls the walkable surface back from walls
 * and floor edges. Changing either means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavTestLevel.h"

using namespace df;

namespace {

class WallLevelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mesh = new NavMesh;
    navtest::Build(navtest::WallLevel(), *mesh);
  }
  static void TearDownTestSuite() { delete mesh; }
  static NavMesh* mesh;
};
NavMesh* WallLevelTest::mesh = nullptr;

// Sums the straight legs between neighbouring corners. Starting at index 1 gives 0 for a path with
// no corners or just one.
float PathLength(const NavMeshPath& p) {
  float d = 0.0f;
  for (std::size_t i = 1; i < p.corners.size(); ++i) d += glm::distance(p.corners[i - 1], p.corners[i]);
  return d;
}

TEST_F(WallLevelTest, PathAroundTheWallIsCompleteAndGoesThroughTheGap) {
  NavMeshPath path;
  const glm::vec3 from(0.0f, 0.0f, -5.0f), to(0.0f, 0.0f, 5.0f);
  ASSERT_TRUE(mesh->CalculatePath(from, to, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Start, one turn and end make three. Being fatal, this also keeps front() and back() below off
  // an empty list.
  ASSERT_GE(path.corners.size(), 3u);  // cannot go straight through the wall
  EXPECT_NEAR(glm::distance(path.corners.front(), from), 0.0f, 0.05f);
  EXPECT_NEAR(glm::distance(path.corners.back(), to), 0.0f, 0.05f);
  // The wall ends at x = 12; agent radius 0.5 keeps the turn beyond it.
  bool passedGap = false;
  for (const glm::vec3& c : path.corners) passedGap |= c.x > 12.0f;
  EXPECT_TRUE(passedGap);
  // Going round: 2 x sqrt(12.5^2 + 5^2) ~ 26.9 m, never the 10 m straight line.
  EXPECT_GT(PathLength(path), 25.0f);
  EXPECT_LT(PathLength(path), 30.0f);
}

TEST_F(WallLevelTest, PathToTheIslandIsPartialAndEndsAtTheClosestReachablePoint) {
  NavMeshPath path;
  // A partial path still returns true, so only the status tells it from a complete one.
  ASSERT_TRUE(mesh->CalculatePath({0.0f, 0.0f, -5.0f}, navtest::kIslandCenter, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners.empty());
  // It ends on the floor beside the platform, not on top of it.
  EXPECT_NEAR(path.corners.back().y, 0.0f, 0.2f);
  // Height is left out. The platform spans 10 to 18 on x and z, so the surface ends near 9.5;
  // stopping off its corner is about 4.5 x sqrt(2) = 6.4 m from the centre.
  EXPECT_LT(glm::distance(glm::vec2(path.corners.back().x, path.corners.back().z), glm::vec2(14.0f, 14.0f)), 7.0f);
}

TEST_F(WallLevelTest, PathFromOffTheMeshIsInvalid) {
  NavMeshPath path;
  path.corners.push_back(glm::vec3(1.0f));  // stale content must be cleared
  EXPECT_FALSE(mesh->CalculatePath({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  // A mesh that was never built must fail queries too.
  NavMesh empty;
  EXPECT_FALSE(empty.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_FALSE(empty.SamplePosition({0, 0, 0}, 10.0f).has_value());
}

TEST_F(WallLevelTest, RaycastStopsAtTheWallAndPassesOverOpenFloor) {
  auto hit = mesh->Raycast({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 5.0f});
  ASSERT_TRUE(hit.has_value());
  // Wall face at -0.5 less the 0.5 radius gives -1, which is 4 m from the start at -5.
  EXPECT_NEAR(hit->position.z, -1.0f, 0.05f);
  EXPECT_NEAR(hit->distance, 4.0f, 0.05f);
  // x = 15 lies in the gap, between the wall's end at 12 and the floor's edge at 20.
  EXPECT_FALSE(mesh->Raycast({15.0f, 0.0f, -5.0f}, {15.0f, 0.0f, 5.0f}).has_value());
}

TEST_F(WallLevelTest, SamplingFindsThePointWithinDistanceOnly) {
  struct Case {
    glm::vec3 point;
    float maxDistance;
    bool found;
    // Not read when found is false.
    glm::vec3 expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{5.0f, 0.0f, -5.0f}, 0.1f, true, {5.0f, 0.0f, -5.0f}},  // on the mesh
      {{5.0f, 1.5f, -5.0f}, 2.0f, true, {5.0f, 0.0f, -5.0f}},  // above it: straight down
      {{5.0f, 1.5f, -5.0f}, 1.0f, false, {}},                  // too far above
      // Inside the wall (z in -0.5..0.5): the surface stops one radius from its face.
      {{0.0f, 0.0f, -0.2f}, 1.0f, true, {0.0f, 0.0f, -1.0f}},
      {{0.0f, 0.0f, -0.2f}, 0.5f, false, {}},
      {{25.0f, 0.0f, 0.0f}, 6.0f, true, {19.5f, 0.0f, 0.0f}},  // beyond the floor's edge
      {{25.0f, 0.0f, 0.0f}, 5.0f, false, {}},
      {{60.0f, 10.0f, 60.0f}, inf, true, {19.5f, 0.0f, 19.5f}},  // unlimited reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y << "," << c.point.z
                                    << " within " << c.maxDistance);
    auto hit = mesh->SamplePosition(c.point, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.found);
    // A miss holds no value, so the checks below must not dereference it.
    if (!c.found) continue;
    EXPECT_LE(hit->distance, c.maxDistance);
    EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.point), 1e-3f);
    EXPECT_NEAR(hit->position.x, c.expected.x, 0.3f);
    EXPECT_NEAR(hit->position.y, c.expected.y, 0.2f);
    EXPECT_NEAR(hit->position.z, c.expected.z, 0.3f);
  }
}
}  // namespace
