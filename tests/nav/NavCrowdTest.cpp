#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "NavTestLevel.h"
#include "engine/nav/NavCrowd.h"

#include <DetourCrowd.h>

using namespace df;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class CrowdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mesh = new NavMesh;
    navtest::Build(navtest::WallLevel(), *mesh);
  }
  static void TearDownTestSuite() { delete mesh; }
  void SetUp() override { ASSERT_TRUE(crowd.Init(*mesh).ok()); }

  NavAgentId Add(glm::vec3 p, NavAgentParams params = {}) {
    NavAgentId id = crowd.AddAgent(p, params);
    EXPECT_TRUE(id.valid());
    return id;
  }
  // Steps until the agent stands at its goal as the controllers test it: no path pending,
  // remaining distance within the stopping distance, and a zero velocity.
  int StepsToArrive(NavAgentId id, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
      crowd.Update(kDt);
      const NavAgentState& s = *crowd.State(id);
      if (crowd.RemainingDistance(id) <= crowd.Params(id)->stoppingDistance && s.velocity == glm::vec3(0.0f))
        return i;
    }
    return -1;
  }

  float Dist(NavAgentId a, NavAgentId b) {
    return glm::distance(glm::vec2(crowd.State(a)->position.x, crowd.State(a)->position.z),
                         glm::vec2(crowd.State(b)->position.x, crowd.State(b)->position.z));
  }

  static NavMesh* mesh;
  NavCrowd crowd;
};
NavMesh* CrowdTest::mesh = nullptr;

TEST_F(CrowdTest, AgentArrivesWithinStoppingDistanceAndComesToRest) {
  for (float stop : {0.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "stopping distance " << stop);
    NavAgentParams params;
    params.stoppingDistance = stop;
    const NavAgentId id = Add({-10.0f, 0.0f, -6.0f}, params);
    const glm::vec3 goal(6.0f, 0.0f, -6.0f);
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    EXPECT_EQ(crowd.State(id)->pathStatus, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(crowd.RemainingDistance(id), 16.0f, 0.1f);

    float topSpeed = 0.0f, lastSpeed = 0.0f;
    bool slowedDown = true;
    int arrived = -1;
    for (int i = 0; i < 60 * 20 && arrived < 0; ++i) {
      crowd.Update(kDt);
      const NavAgentState& s = *crowd.State(id);
      const float speed = glm::length(s.velocity);
      topSpeed = std::max(topSpeed, speed);
      // Over the last metres before the stop the speed only falls.
      if (crowd.RemainingDistance(id) < stop + 0.5f && speed > lastSpeed + 1e-4f) slowedDown = false;
      lastSpeed = speed;
      if (crowd.RemainingDistance(id) <= stop && s.velocity == glm::vec3(0.0f)) arrived = i;
    }
    ASSERT_GE(arrived, 0) << "never came to rest";
    // 16 m at 3.5 m/s is about 4.6 s; acceleration and braking add a little.
    EXPECT_LT(arrived, 60 * 7);
    EXPECT_LE(topSpeed, 3.5f + 1e-3f);
    EXPECT_GT(topSpeed, 3.4f);
    EXPECT_TRUE(slowedDown);
    const NavAgentState& s = *crowd.State(id);
    EXPECT_TRUE(s.hasPath);  // arrival keeps the path; the velocity says it is done
    const float d = glm::distance(s.position, goal);
    EXPECT_LE(d, stop + 0.01f);
    EXPECT_GE(d, stop * 0.5f);  // it stopped near the stopping distance, not on the goal
    // And it stays there.
    for (int i = 0; i < 60; ++i) crowd.Update(kDt);
    EXPECT_EQ(crowd.State(id)->velocity, glm::vec3(0.0f));
    EXPECT_NEAR(glm::distance(crowd.State(id)->position, s.position), 0.0f, 1e-4f);
    crowd.RemoveAgent(id);
  }
}

TEST_F(CrowdTest, AgentWalksAroundTheWallNotThroughIt) {
  const NavAgentId id = Add({0.0f, 0.0f, -5.0f});
  ASSERT_TRUE(crowd.SetDestination(id, {0.0f, 0.0f, 5.0f}));
  EXPECT_GT(crowd.RemainingDistance(id), 25.0f);
  glm::vec3 prev = crowd.State(id)->position;
  for (int i = 0; i < 60 * 15; ++i) {
    crowd.Update(kDt);
    const glm::vec3 p = crowd.State(id)->position;
    if ((prev.z < 0.0f) != (p.z < 0.0f)) EXPECT_GT(p.x, 12.0f) << "crossed the wall at x = " << p.x;
    // The steering target is the next corner, ahead of the agent.
    if (crowd.State(id)->velocity != glm::vec3(0.0f))
      EXPECT_GT(glm::distance(crowd.State(id)->steeringTarget, p), 0.0f);
    prev = p;
  }
  EXPECT_LT(glm::distance(crowd.State(id)->position, glm::vec3(0.0f, 0.0f, 5.0f)), 0.05f);
}

TEST_F(CrowdTest, UnreachableGoalGivesPartialPathAndTheAgentStopsAtItsEnd) {
  const NavAgentId id = Add({0.0f, 0.0f, -5.0f});
  ASSERT_TRUE(crowd.SetDestination(id, navtest::kIslandCenter));
  EXPECT_EQ(crowd.State(id)->pathStatus, NavMeshPathStatus::PathPartial);
  ASSERT_GE(StepsToArrive(id, 60 * 20), 0);
  const glm::vec3 p = crowd.State(id)->position;
  EXPECT_NEAR(p.y, 0.0f, 0.1f);  // beside the platform, on the floor
  EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(14.0f, 14.0f)), 7.0f);
  EXPECT_EQ(crowd.State(id)->pathStatus, NavMeshPathStatus::PathPartial);
}

TEST_F(CrowdTest, CrossingAgentsKeepApart) {
  struct Case {
    const char* name;
    glm::vec3 fromA, toA, fromB, toB;
  };
  const Case cases[] = {
      {"head-on", {-8, 0, -8}, {8, 0, -8}, {8, 0, -8}, {-8, 0, -8}},
      {"crossing", {-8, 0, -8}, {8, 0, -8}, {0, 0, -16}, {0, 0, 0 - 2}},
      {"one standing in the way", {-8, 0, -8}, {8, 0, -8}, {0, 0, -8}, {0, 0, -8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NavAgentId a = Add(c.fromA);
    const NavAgentId b = Add(c.fromB);
    ASSERT_TRUE(crowd.SetDestination(a, c.toA));
    ASSERT_TRUE(crowd.SetDestination(b, c.toB));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 15; ++i) {
      crowd.Update(kDt);
      closest = std::min(closest, Dist(a, b));
    }
    // Two radii of 0.5: centres never come much closer than 1 m.
    EXPECT_GT(closest, 0.9f);
    EXPECT_LT(glm::distance(crowd.State(a)->position, c.toA), 0.3f);
    EXPECT_LT(glm::distance(crowd.State(b)->position, c.toB), 1.2f);
    crowd.RemoveAgent(a);
    crowd.RemoveAgent(b);
  }
}

TEST_F(CrowdTest, FollowsAGivenPathAndClearsIt) {
  const NavAgentId id = Add({0.0f, 0.0f, -5.0f});
  NavMeshPath path;
  ASSERT_TRUE(crowd.CalculatePath(id, {0.0f, 0.0f, 5.0f}, path));
  ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(crowd.SetPath(id, path));
  EXPECT_TRUE(crowd.State(id)->hasPath);
  EXPECT_NEAR(crowd.RemainingDistance(id), [&] {
    float d = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) d += glm::distance(path.corners[i - 1], path.corners[i]);
    return d;
  }(), 0.05f);
  for (int i = 0; i < 60; ++i) crowd.Update(kDt);
  EXPECT_GT(glm::length(crowd.State(id)->velocity), 3.0f);

  crowd.ResetPath(id);
  EXPECT_FALSE(crowd.State(id)->hasPath);
  EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
  for (int i = 0; i < 60; ++i) crowd.Update(kDt);
  EXPECT_EQ(crowd.State(id)->velocity, glm::vec3(0.0f));  // braked to a stop without a path

  // A path from another mesh, or an invalid one, is refused and clears the current path.
  ASSERT_TRUE(crowd.SetDestination(id, {5.0f, 0.0f, -5.0f}));
  NavMeshPath stale = path;
  stale.meshRevision += 1000;
  EXPECT_FALSE(crowd.SetPath(id, stale));
  EXPECT_FALSE(crowd.State(id)->hasPath);
  // A goal far from the mesh is refused too.
  EXPECT_FALSE(crowd.SetDestination(id, {0.0f, 40.0f, 0.0f}));
  EXPECT_FALSE(crowd.State(id)->hasPath);
}

TEST_F(CrowdTest, MovesAreBlockedByWallsWarpsAreNot) {
  const NavAgentId id = Add({0.0f, 0.0f, -3.0f});
  // Sliding towards the far side of the wall stops at its eroded face.
  const glm::vec3 moved = crowd.Move(id, {0.0f, 0.0f, 3.0f});
  EXPECT_NEAR(moved.z, -1.0f, 0.05f);
  EXPECT_TRUE(crowd.Warp(id, {0.0f, 0.0f, 3.0f}));
  EXPECT_NEAR(crowd.State(id)->position.z, 3.0f, 1e-3f);
  EXPECT_FALSE(crowd.Warp(id, {0.0f, 30.0f, 3.0f}));  // nothing near: the agent stays
  EXPECT_NEAR(crowd.State(id)->position.z, 3.0f, 1e-3f);
  // No agent off the mesh.
  EXPECT_FALSE(crowd.AddAgent({0.0f, 30.0f, 0.0f}, {}).valid());
}

TEST_F(CrowdTest, VelocitySetFromOutsideMovesTheAgent) {
  // Root motion hands the agent its velocity every step; the agent moves by it.
  NavAgentParams params;
  params.acceleration = 0.0f;  // nothing blends it away: the move is exactly the given velocity
  const NavAgentId id = Add({-5.0f, 0.0f, -5.0f}, params);
  for (int i = 0; i < 60; ++i) {
    crowd.SetVelocity(id, {1.5f, 0.0f, 0.0f});
    crowd.Update(kDt);
  }
  EXPECT_NEAR(crowd.State(id)->position.x, -3.5f, 0.02f);
  EXPECT_NEAR(crowd.State(id)->position.z, -5.0f, 0.02f);
}

TEST_F(CrowdTest, RemovedAgentsReadAsGoneEvenWhenTheirSlotIsReused) {
  const NavAgentId a = Add({0.0f, 0.0f, -5.0f});
  crowd.RemoveAgent(a);
  const NavAgentId b = Add({1.0f, 0.0f, -5.0f});
  EXPECT_EQ(a.index, b.index);
  EXPECT_FALSE(crowd.Alive(a));
  EXPECT_EQ(crowd.State(a), nullptr);
  EXPECT_FALSE(crowd.SetDestination(a, {5.0f, 0.0f, -5.0f}));
  EXPECT_TRUE(crowd.Alive(b));
  EXPECT_EQ(crowd.AgentCount(), 1);
}

}  // namespace

// A crowd made for two takes a fifth: the new ones get valid ids, and the ones already walking
// carry on from where they were, with the same path and speed.
TEST(CrowdCapacity, AFullCrowdMakesRoomAndItsAgentsWalkOn) {
  NavMesh mesh;
  navtest::Build(navtest::WallLevel(), mesh);
  NavCrowd crowd;
  ASSERT_TRUE(crowd.Init(mesh, 2).ok());
  std::vector<NavAgentId> ids;
  std::vector<glm::vec3> goals;
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 from(-9.0f + 1.5f * float(i), 0.0f, -8.0f), goal(8.0f - 1.5f * float(i), 0.0f, -7.0f);
    std::vector<NavAgentState> before;
    std::vector<float> remaining;
    for (NavAgentId id : ids) {
      before.push_back(*crowd.State(id));
      remaining.push_back(crowd.RemainingDistance(id));
    }
    const NavAgentId id = crowd.AddAgent(from, {});
    ASSERT_TRUE(id.valid()) << "agent " << i << " with room for " << crowd.capacity();
    for (std::size_t k = 0; k < before.size(); ++k) {
      EXPECT_EQ(crowd.State(ids[k])->position, before[k].position);
      EXPECT_EQ(crowd.State(ids[k])->velocity, before[k].velocity);
      EXPECT_EQ(crowd.State(ids[k])->steeringTarget, before[k].steeringTarget);
      EXPECT_EQ(crowd.RemainingDistance(ids[k]), remaining[k]);
    }
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    ids.push_back(id);
    goals.push_back(goal);
    for (int s = 0; s < 20; ++s) crowd.Update(kDt);
  }
  EXPECT_EQ(crowd.AgentCount(), 5);
  EXPECT_GE(crowd.capacity(), 5);
  for (int s = 0; s < 60 * 20; ++s) crowd.Update(kDt);
  for (std::size_t k = 0; k < ids.size(); ++k)
    EXPECT_LT(glm::distance(crowd.State(ids[k])->position, goals[k]), 0.3f) << "agent " << k;
}

// The crowd leaves avoidance off for agents that want no move this step, since sampling up to
// a wanted speed of zero can only answer zero. Two Detour crowds, one sampling for everyone,
// must then move a milling group (walkers weaving between agents that stop and start) to the
// same bits.
TEST(CrowdAvoidance, SkippingItForStandingAgentsChangesNothing) {
  NavMesh mesh;
  navtest::Build(navtest::WallLevel(), mesh);
  dtCrowd* crowds[2] = {dtAllocCrowd(), dtAllocCrowd()};
  constexpr int kAgents = 24;
  for (dtCrowd* c : crowds) {
    ASSERT_TRUE(c->init(kAgents, 2.0f, mesh.detourMesh()));
    NavMesh::MakeFilter(kNavAllAreas, *c->getEditableFilter(0));
    for (int i = 0; i < kAgents; ++i) {
      dtCrowdAgentParams p{};
      p.radius = 0.5f;
      p.height = 2.0f;
      p.maxAcceleration = 8.0f;
      p.maxSpeed = 3.0f;
      p.collisionQueryRange = 6.0f;
      p.pathOptimizationRange = 15.0f;
      p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE;
      const float pos[3] = {-6.0f + 1.1f * float(i % 6), 0.0f, -10.0f + 1.1f * float(i / 6)};
      ASSERT_GE(c->addAgent(pos, &p), 0);
    }
  }
  for (int step = 0; step < 600; ++step) {
    for (int i = 0; i < kAgents; ++i) {
      // Every third agent walks in a circle; the others stand, and now and then walk a while.
      const bool walks = i % 3 == 0 || (step / 40 + i) % 5 == 0;
      const float a = 0.01f * float(step) + float(i);
      const float v[3] = {walks ? 2.5f * std::cos(a) : 0.0f, 0.0f, walks ? 2.5f * std::sin(a) : 0.0f};
      for (int k = 0; k < 2; ++k) {
        crowds[k]->requestMoveVelocity(i, v);
        crowds[k]->getEditableAgent(i)->params.updateFlags =
            (k == 0 || walks) ? DT_CROWD_OBSTACLE_AVOIDANCE : 0;
      }
    }
    for (dtCrowd* c : crowds) c->update(kDt, nullptr);
    for (int i = 0; i < kAgents; ++i) {
      const dtCrowdAgent& a = *crowds[0]->getAgent(i);
      const dtCrowdAgent& b = *crowds[1]->getAgent(i);
      for (int d = 0; d < 3; ++d) {
        ASSERT_EQ(a.npos[d], b.npos[d]) << "agent " << i << " step " << step;
        ASSERT_EQ(a.vel[d], b.vel[d]) << "agent " << i << " step " << step;
        ASSERT_EQ(a.nvel[d], b.nvel[d]) << "agent " << i << " step " << step;
      }
    }
  }
  for (dtCrowd* c : crowds) dtFreeCrowd(c);
}

// Agents standing alone sit the crowd's step out. Two crowds, one stepping everyone, take the
// same orders (walk somewhere, stand, be moved, warped, pushed, resized) for a group that
// gathers, packs and scatters, some walking into those who stand: every agent must stand and move to the same bits in both,
// and many must have sat steps out.
TEST(CrowdRest, LeavingRestingAgentsOutChangesNothing) {
  NavMesh mesh;
  navtest::Build(navtest::WallLevel(), mesh);
  NavCrowd crowds[2];
  for (NavCrowd& c : crowds) ASSERT_TRUE(c.Init(mesh, 32).ok());
  crowds[1].SetRestingAgentsSkipped(false);
  constexpr int kAgents = 48;  // past the first room: the crowd grows once
  std::vector<NavAgentId> ids[2];
  for (int i = 0; i < kAgents; ++i) {
    const glm::vec3 at(-12.0f + 1.3f * float(i % 8), 0.0f, -14.0f + 1.3f * float(i / 8));
    NavAgentParams p;
    p.radius = i % 5 == 0 ? 0.3f : 0.5f;
    p.speed = 2.5f + 0.1f * float(i % 4);
    p.acceleration = 12.0f;
    p.stoppingDistance = i % 3 == 0 ? 0.0f : 1.0f;
    p.avoidance = i % 4 != 1;  // these walk into whoever stands in their way
    for (int k = 0; k < 2; ++k) ids[k].push_back(crowds[k].AddAgent(at, p));
    ASSERT_TRUE(ids[0].back().valid());
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  // Gathering points: one for a packed huddle, others spread out.
  const glm::vec3 spots[] = {{-8.0f, 0.0f, -8.0f}, {6.0f, 0.0f, -12.0f}, {-15.0f, 0.0f, -3.0f}, {5.0f, 0.0f, 8.0f}};
  long resting = 0, steps = 0;
  for (int step = 0; step < 1500; ++step) {
    for (int i = 0; i < kAgents; ++i) {
      const float roll = u(rng);
      const glm::vec3 spot = spots[static_cast<int>(u(rng) * 4.0f) % 4] + glm::vec3(u(rng) * 4.0f - 2.0f, 0.0f, u(rng) * 4.0f - 2.0f);
      const glm::vec3 nudge(u(rng) * 0.6f - 0.3f, 0.0f, u(rng) * 0.6f - 0.3f);
      for (int k = 0; k < 2; ++k) {
        NavCrowd& c = crowds[k];
        const NavAgentId id = ids[k][static_cast<std::size_t>(i)];
        if (roll < 0.004f) {
          c.SetDestination(id, spot);
        } else if (roll < 0.006f) {
          c.ResetPath(id);
        } else if (roll < 0.007f) {
          c.Move(id, c.State(id)->position + nudge);
        } else if (roll < 0.0075f) {
          c.Warp(id, c.State(id)->position + nudge);
        } else if (roll < 0.008f) {
          c.SetVelocity(id, nudge * 4.0f);
        } else if (roll < 0.0082f) {
          NavAgentParams p = *c.Params(id);
          p.radius = p.radius > 0.4f ? 0.35f : 0.5f;
          c.SetParams(id, p);
        }
      }
    }
    for (NavCrowd& c : crowds) c.Update(kDt);
    resting += crowds[0].RestingAgents();
    ++steps;
    ASSERT_EQ(crowds[1].RestingAgents(), 0);
    for (int i = 0; i < kAgents; ++i) {
      const NavAgentState& a = *crowds[0].State(ids[0][static_cast<std::size_t>(i)]);
      const NavAgentState& b = *crowds[1].State(ids[1][static_cast<std::size_t>(i)]);
      for (int d = 0; d < 3; ++d) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.position[d]), std::bit_cast<std::uint32_t>(b.position[d]))
            << "agent " << i << " step " << step;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.velocity[d]), std::bit_cast<std::uint32_t>(b.velocity[d]))
            << "agent " << i << " step " << step;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.desiredVelocity[d]), std::bit_cast<std::uint32_t>(b.desiredVelocity[d]))
            << "agent " << i << " step " << step;
      }
      ASSERT_EQ(a.hasPath, b.hasPath) << "agent " << i << " step " << step;
    }
  }
  EXPECT_GT(crowds[0].capacity(), 32);
  EXPECT_GT(resting, steps) << "agents that sat steps out";
}
