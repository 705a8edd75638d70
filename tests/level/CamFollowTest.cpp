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
