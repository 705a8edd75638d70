// The follow camera keeps behind and above the player by the stage's set-up, glides in after
// the opening second and then closes dt x camDamp of the gap per physics step.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/render/Camera.h"
#include "game/camera/CamFollow.h"
#include "game/camera/VehicleCamFollow.h"
#include "game/player/PlayerController.h"

namespace leveltest {
namespace {

class CamFollowTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    df::World& w = engine->world;
    df::GameObject* rig = w.CreateGameObject("CamRig");
    df::GameObject* input = w.CreateGameObject("InputOffset", &rig->transform());
    follow = w.CreateGameObject("Follow", &input->transform());
    carrier = w.CreateGameObject("Lerp", &follow->transform());
    df::GameObject* handy = w.CreateGameObject("Handy", &carrier->transform());
    handy->AddComponent<df::Camera>();
    w.CreateGameObject("LookAt", &rig->transform());
    df::GameObject* orbit = w.CreateGameObject("Orbit", &rig->transform());
    w.CreateGameObject("OrbitZ", &orbit->transform());
    cam = rig->AddComponent<CamFollow>();

    // A player that never runs its own frame, standing at the origin.
    df::GameObject* p = w.CreateGameObject("Player");
    p->SetActive(false);
    player = p->AddComponent<PlayerController>();
    cam->Setup(player);
  }
  CamSetup Setup(float distance, float height, float orbit, float damp) {
    CamSetup s;
    s.camDistance = distance;
    s.camHeight = height;
    s.camOrbitRotation = orbit;
    s.camDamp = damp;
    return s;
  }
  static void ExpectNear(const df::Vec3& a, const df::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }

  CamFollow* cam = nullptr;
  PlayerController* player = nullptr;
  df::GameObject* follow = nullptr;
  df::GameObject* carrier = nullptr;
};

TEST_F(CamFollowTest, SitsBehindAndAboveTheOrbitAndHoldsFiveMetresBackAtFirst) {
  cam->SetCamControlValues(Setup(5.0f, 2.0f, 0.0f, 4.0f));
  cam->Update();
  cam->FixedUpdate();
  ExpectNear(cam->transform().position(), df::Vec3(0.0f, 2.0f, -5.0f));
  // Looking at the player from behind: forward points down toward +Z.
  EXPECT_GT(cam->transform().forward().z, 0.0f);
  EXPECT_LT(cam->transform().forward().y, 0.0f);
  // The opening second: exactly 5 m behind the goal, undamped.
  const df::Transform& goal = follow->transform();
  ExpectNear(carrier->transform().position(), goal.position() - 5.0f * goal.forward());
}

TEST_F(CamFollowTest, OrbitRotationChoosesTheSideThePlayerIsSeenFrom) {
  cam->SetCamControlValues(Setup(5.0f, 2.0f, 90.0f, 4.0f));
  cam->Update();
  cam->FixedUpdate();
  // Yaw 90 turns "behind" (-Z) into -X.
  ExpectNear(cam->transform().position(), df::Vec3(-5.0f, 2.0f, 0.0f));
}

TEST_F(CamFollowTest, AfterTheOpeningSecondTheCarrierClosesDampTimesStepOfTheGap) {
  cam->SetCamControlValues(Setup(5.0f, 2.0f, 0.0f, 4.0f));
  Frames(70);  // past the opening second
  ASSERT_TRUE(cam->start);
  // Move the player away so there is a gap to close.
  player->transform().SetPosition(df::Vec3(0.0f, 0.0f, 10.0f));
  cam->Update();
  cam->FixedUpdate();  // the rig jumps to its new goal; the carrier starts to follow
  const df::Vec3 goal = follow->transform().position();
  const float before = glm::length(goal - carrier->transform().position());
  ASSERT_GT(before, 1.0f);
  cam->FixedUpdate();
  const float after = glm::length(follow->transform().position() - carrier->transform().position());
  EXPECT_NEAR(after / before, 1.0f - 0.02f * 4.0f, 1e-3f);
}

// The screen-edge hold pushes a player at the frame's side back in, a running step a frame
// at most; a player the framing has left (behind the camera, below the frame) stays put.
TEST_F(CamFollowTest, TheScreenEdgeHoldMovesOnlyAPlayerInTheFrame) {
  CamSetup s = Setup(5.0f, 2.0f, 0.0f, 4.0f);
  s.LeftBound = s.RightBound = true;
  cam->SetCamControlValues(s);
  Frames(70);
  ASSERT_TRUE(cam->start);
  const df::Camera& view = *cam->_camera;
  // A ground point just past the right edge, found by walking right.
  df::Vec3 pastRight(0.0f, 0.0f, 4.0f);
  while (view.WorldToViewportPoint(pastRight).x < 0.97f && pastRight.x < 30.0f) pastRight.x += 0.05f;
  // Ground points beside and behind the camera's foot.
  const df::Vec3 foot = view.transform().position() * df::Vec3(1.0f, 0.0f, 1.0f);
  struct Case {
    const char* what;
    df::Vec3 at;
    bool held;
  } cases[] = {
      {"past the right edge", pastRight, true},
      {"behind the camera", foot + df::Vec3(2.0f, 0.0f, -4.0f), false},
      {"off the side and below the frame", foot + df::Vec3(3.0f, 0.0f, 0.8f), false},
  };
  for (const Case& c : cases) {
    const df::Vec3 seen = view.WorldToViewportPoint(c.at);
    ASSERT_TRUE(seen.x > 0.95f || seen.x < 0.05f || seen.z < 0.0f) << c.what << ": not past a side";
    ASSERT_EQ(c.held, seen.z > 0.0f && seen.y >= 0.0f && seen.y <= 1.0f) << c.what;
    player->transform().SetPosition(c.at);
    cam->keepPlayerInView = true;
    cam->Update();
    const df::Vec3 now = player->transform().position();
    const float moved = glm::length(now - c.at);
    if (c.held) {
      EXPECT_GT(moved, 0.01f) << c.what;
      EXPECT_LE(moved, CamFollow::kMaxHoldStep + 1e-4f) << c.what;
      EXPECT_LT(view.WorldToViewportPoint(now).x, seen.x) << c.what << ": pushed back toward the frame";
    } else {
      EXPECT_LT(moved, 1e-4f) << c.what;
    }
  }
}

TEST_F(CamFollowTest, TheVehicleCameraFollowsHalfTheSidewaysMovement) {
  df::GameObject* car = engine->world.CreateGameObject("Car");
  car->transform().SetPosition(df::Vec3(4.0f, 1.0f, 20.0f));
  auto* v = engine->world.CreateGameObject("VehicleCam")->AddComponent<VehicleCamFollow>();
  v->_player = car;
  v->_distanceToTarget = 6.0f;
  v->_heightOffset = 3.0f;
  v->_damp = 50.0f;  // one fixed step closes the whole gap
  v->FixedUpdate();
  ExpectNear(v->transform().position(), df::Vec3(2.0f, 4.0f, 14.0f));
  const df::Quat before = v->transform().rotation();
  car->transform().SetPosition(df::Vec3(-4.0f, 1.0f, 20.0f));
  v->_damp = 25.0f;  // half the gap
  v->FixedUpdate();
  ExpectNear(v->transform().position(), df::Vec3(0.0f, 4.0f, 14.0f));
  EXPECT_EQ(v->transform().rotation(), before);
}

}  // namespace
}  // namespace leveltest
