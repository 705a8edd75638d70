#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <vector>

#include "NavTestLevel.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"

using namespace df;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Moves its body the way the armed enemies do: the agent only simulates, the frame callback
// reads this frame's move (next position minus own position) and the late callback (standing
// in for root motion) puts the body on the agent's position.
class RootMotionWalker : public Component {
  DF_COMPONENT(RootMotionWalker)
 public:
  NavMeshAgent* agent = nullptr;
  std::vector<float> moves;
  void Update() override {
    if (agent) moves.push_back(glm::length(agent->nextPosition() - transform().position()));
  }
  void LateUpdate() override {
    if (agent) transform().SetPosition(agent->nextPosition());
  }
};
DF_COMPONENT_IMPL(RootMotionWalker)

// The zombies' way: the animation's speed is handed to the agent, which moves the body.
class VelocityDriver : public Component {
  DF_COMPONENT(VelocityDriver)
 public:
  NavMeshAgent* agent = nullptr;
  glm::vec3 velocity{0.0f};
  void LateUpdate() override {
    if (agent) agent->SetVelocity(velocity);
  }
};
DF_COMPONENT_IMPL(VelocityDriver)

class AgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>();
    nav = std::make_unique<NavMeshSystem>(*engine);
  }
  void TearDown() override {
    nav.reset();
    engine.reset();
  }
  void BuildLevel() {
    const NavStatus st = nav->Build(navtest::WallLevel());
    ASSERT_TRUE(st.ok()) << st.detail;
  }
  NavMeshAgent* Spawn(glm::vec3 at) {
    GameObject* go = engine->world.CreateGameObject("Agent");
    go->transform().SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(kDt);
  }
  // The arrival test the controllers use.
  static bool Arrived(const NavMeshAgent& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity() == glm::vec3(0.0f));
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<NavMeshSystem> nav;
};

TEST_F(AgentTest, MovesAndTurnsItsTransformAndArrives) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({-10.0f, 0.5f, -6.0f});
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.05f);  // snapped onto the floor
  agent->stoppingDistance = 1.0f;
  ASSERT_TRUE(agent->SetDestination({6.0f, 0.0f, -6.0f}));
  EXPECT_FALSE(agent->pathPending());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_FALSE(Arrived(*agent));
  int frames = 0;
  while (!Arrived(*agent) && frames < 60 * 10) {
    Frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 60 * 10);
  const glm::vec3 p = agent->transform().position();
  EXPECT_LE(glm::distance(p, glm::vec3(6.0f, 0.0f, -6.0f)), 1.0f + 0.01f);
  EXPECT_EQ(p, agent->nextPosition());
  // It walked along +x and turned to face it (yaw 90).
  EXPECT_NEAR(agent->transform().eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(AgentTest, WithoutUpdatePositionTheFrameCallbackSeesThisFramesMove) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({-10.0f, 0.0f, -6.0f});
  agent->updatePosition = false;
  agent->updateRotation = false;
  auto* walker = agent->gameObject().AddComponent<RootMotionWalker>();
  walker->agent = agent;
  const Quat facing = agent->transform().rotation();
  ASSERT_TRUE(agent->SetDestination({6.0f, 0.0f, -6.0f}));
  Frames(60);
  // One second in, the agent walks at about 3.5 m/s: about 5.8 cm a frame, seen every frame.
  ASSERT_EQ(walker->moves.size(), 60u);
  for (std::size_t i = 30; i < walker->moves.size(); ++i) EXPECT_NEAR(walker->moves[i], 3.5f * kDt, 0.005f);
  EXPECT_EQ(agent->transform().rotation(), facing);  // nobody turned it

  // A body held in place by its animation (hit, death) sets the agent's next position.
  const glm::vec3 held = agent->transform().position();
  agent->ResetPath();
  agent->SetNextPosition(held + glm::vec3(0.0f, 0.0f, 0.3f));
  EXPECT_NEAR(agent->nextPosition().z, held.z + 0.3f, 1e-3f);
}

TEST_F(AgentTest, VelocityHandedOverMovesTheTransformWithoutTurningIt) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({-10.0f, 0.0f, -6.0f});
  agent->updateRotation = false;
  agent->acceleration = 0.0f;  // the handed-over velocity is the whole move
  auto* driver = agent->gameObject().AddComponent<VelocityDriver>();
  driver->agent = agent;
  driver->velocity = {0.0f, 0.0f, 1.2f};
  const Quat facing = agent->transform().rotation();
  Frames(61);  // the first frame's step runs before the first velocity is handed over
  EXPECT_NEAR(agent->transform().position().z, -6.0f + 1.2f, 0.02f);
  EXPECT_NEAR(agent->transform().position().x, -10.0f, 0.01f);
  EXPECT_EQ(agent->transform().rotation(), facing);
}

TEST_F(AgentTest, DestinationSetBeforeTheMeshExistsIsPendingUntilPlaced) {
  NavMeshAgent* agent = Spawn({-10.0f, 0.0f, -6.0f});
  EXPECT_FALSE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({6.0f, 0.0f, -6.0f}));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(Arrived(*agent));
  Frames(3);  // no mesh yet: nothing moves
  EXPECT_EQ(agent->transform().position(), glm::vec3(-10.0f, 0.0f, -6.0f));
  BuildLevel();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->remainingDistance(), 16.0f, 0.1f);
  Frames(60);
  EXPECT_GT(agent->transform().position().x, -8.0f);
}

TEST_F(AgentTest, DisabledAgentLeavesTheMeshAndRefusesOrders) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({-10.0f, 0.0f, -6.0f});
  ASSERT_TRUE(agent->SetDestination({6.0f, 0.0f, -6.0f}));
  Frames(30);
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->SetDestination({0.0f, 0.0f, -6.0f}));
  const glm::vec3 stoppedAt = agent->transform().position();
  Frames(30);
  EXPECT_EQ(agent->transform().position(), stoppedAt);
  agent->SetEnabled(true);  // placed again where it stands, without its old path
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_TRUE(Arrived(*agent));
}

TEST_F(AgentTest, GameCodeMovingTheBodyMovesTheAgent) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({-10.0f, 0.0f, -6.0f});
  // A spawn point far away: the agent follows as a teleport, through the wall if need be.
  agent->transform().SetPosition({-10.0f, 0.0f, 6.0f});
  Frames(1);
  EXPECT_NEAR(agent->nextPosition().z, 6.0f, 1e-3f);
  EXPECT_NEAR(agent->transform().position().z, 6.0f, 1e-3f);
  // A nudge into the wall's face is stopped by it.
  agent->transform().SetPosition({-10.0f, 0.0f, 0.7f});
  Frames(1);
  // The surface ends one radius from the face (z = 0.5), give or take a voxel.
  EXPECT_GT(agent->transform().position().z, 0.95f);
  EXPECT_LT(agent->transform().position().z, 1.3f);
}

TEST_F(AgentTest, BodyShownThenPlacedInOneFrameIsFollowedEvenWhenTheAgentDoesNotDriveIt) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({-10.0f, 0.0f, -6.0f});  // shown where the pool left it
  agent->updatePosition = false;                        // the controller's set-up
  agent->transform().SetPosition({10.0f, 0.0f, 6.0f});  // then put on its spawn point
  Frames(1);
  EXPECT_NEAR(glm::distance(agent->nextPosition(), glm::vec3(10.0f, 0.0f, 6.0f)), 0.0f, 0.01f);
  // From then on the body is the controller's business.
  agent->transform().SetPosition({12.0f, 0.0f, 6.0f});
  Frames(1);
  EXPECT_NEAR(agent->nextPosition().x, 10.0f, 1e-3f);
}

TEST_F(AgentTest, ServiceAnswersQueriesAndKeepsItsMeshOnABadBuild) {
  EXPECT_EQ(NavMeshSystem::Find(), nav.get());
  EXPECT_NE(engine->types.Find("NavMeshAgent"), nullptr);
  BuildLevel();
  NavMeshAgent* agent = Spawn({0.0f, 0.0f, -5.0f});
  ASSERT_TRUE(nav->SamplePosition({3.0f, 1.0f, -3.0f}, 1.5f).has_value());
  NavMeshPath path;
  ASSERT_TRUE(nav->CalculatePath({0.0f, 0.0f, -5.0f}, navtest::kIslandCenter, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_TRUE(agent->CalculatePath({0.0f, 0.0f, 5.0f}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

  const NavStatus st = nav->Build(NavGeometry{});
  EXPECT_EQ(st.code, NavStatusCode::EmptyGeometry);
  EXPECT_FALSE(st.detail.empty());
  EXPECT_TRUE(nav->mesh().valid());  // the level's mesh is still there
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetPath(path));
  Frames(1);
  EXPECT_TRUE(agent->hasPath());
}

TEST_F(AgentTest, CachedMeshIsReusedOnlyForTheSameGeometry) {
  const auto dir = std::filesystem::temp_directory_path() / ("dayfall-nav-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "Level3.navmesh";
  const NavGeometry level = navtest::WallLevel();
  bool cached = true;
  ASSERT_TRUE(nav->BuildCached(level, {}, file, &cached).ok());
  EXPECT_FALSE(cached);
  ASSERT_TRUE(std::filesystem::exists(file));
  const int polygons = nav->mesh().PolygonCount();
  ASSERT_TRUE(nav->BuildCached(level, {}, file, &cached).ok());
  EXPECT_TRUE(cached);
  EXPECT_EQ(nav->mesh().PolygonCount(), polygons);

  NavGeometry changed = level;
  changed.AddBox({-10.0f, 1.0f, 10.0f}, {2.0f, 2.0f, 2.0f});
  ASSERT_TRUE(nav->BuildCached(changed, {}, file, &cached).ok());
  EXPECT_FALSE(cached);  // another level's cache is rebuilt, not trusted
  NavMeshBuildSettings wider;
  wider.agentRadius = 0.8f;
  ASSERT_TRUE(nav->BuildCached(changed, wider, file, &cached).ok());
  EXPECT_FALSE(cached);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage";
  ASSERT_TRUE(nav->BuildCached(changed, wider, file, &cached).ok());
  EXPECT_FALSE(cached);
  EXPECT_EQ(nav->BuildCached(NavGeometry{}, {}, file, &cached).code, NavStatusCode::EmptyGeometry);
  std::filesystem::remove_all(dir);
}

TEST_F(AgentTest, DebugViewShowsTheMeshAndEachAgentsPath) {
  BuildLevel();
  NavMeshAgent* agent = Spawn({0.0f, 0.0f, -5.0f});
  ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, 5.0f}));
  NavDebugMesh debug;
  nav->BuildDebugMesh(debug);
  EXPECT_FALSE(debug.triangles.empty());
  ASSERT_GE(debug.agentPaths.size(), 4u);  // at least two segments round the wall
  EXPECT_NEAR(debug.agentPaths.front().x, 0.0f, 0.01f);
  EXPECT_NEAR(debug.agentPaths.back().z, 5.0f, 0.01f);
}

}  // namespace
