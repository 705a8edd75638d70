// An enemy's view cone is only drawn: it is cast and rebuilt while frames are drawn and it is in
// the camera's view, at most 20 times a second, and at once when it comes back into view.
#include "CharacterFixture.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/enemies/FOVScript.h"

namespace {

class ViewCone : public chartest::CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    df::GameObject* cam = Make("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<df::Camera>();
    camera = &cam->transform();
    LookAtCone();
    // A wall 3.75 m ahead cuts the middle of the cone.
    df::GameObject* wall = Make("Wall");
    wall->layer = df::Layers::NameToLayer("Collider");
    wall->transform().SetPosition({0, 1, 4});
    wall->AddComponent<df::BoxCollider>()->size = df::Vec3(3, 2, 0.5f);
    df::GameObject* holder = Make("FOV");
    df::MeshRenderer* renderer = holder->AddComponent<df::MeshRenderer>();
    fov = holder->AddComponent<FOVScript>();
    fov->viewRadius = 7;
    fov->viewAngle = 90;
    fov->obstacleMask = 1 << df::Layers::NameToLayer("Collider");
    fov->meshResolution = 0.5f;
    fov->viewMeshFilter = renderer;
    Frames(1);
    ASSERT_TRUE(fov->viewMesh);
  }
  void LookAtCone() {
    camera->SetPosition({0, 12, -8});
    camera->LookAt({0, 0, 2});
  }
  std::uint64_t Revision() const { return fov->viewMesh->revision(); }

  df::Transform* camera = nullptr;
  FOVScript* fov = nullptr;
};

TEST_F(ViewCone, IsCastOnlyWhileDrawnAndInView) {
  // Headless: no frames are drawn, so the cone is never cast.
  Frames(30);
  EXPECT_EQ(fov->viewMesh->vertexCount(), 0u);

  runtime->render.SetPrepareFrames(true);
  Frames(1);
  const std::vector<df::Vec3>& v = fov->viewMesh->vertices();
  ASSERT_GT(v.size(), 20u);
  float nearest = 100.0f, farthest = 0.0f;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const float d = glm::length(df::Vec3(v[i].x, 0.0f, v[i].z - fov->maskCutawayDst));
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  }
  EXPECT_NEAR(nearest, 3.75f, 0.01f) << "the wall cuts the cone";
  EXPECT_NEAR(farthest, 7.0f, 0.01f) << "the open sides reach the view radius";

  // One second of drawn frames: rebuilt about 20 times, not 60.
  int rebuilds = 0;
  for (int i = 0; i < 60; ++i) {
    const std::uint64_t before = Revision();
    Frames(1);
    rebuilds += Revision() != before;
  }
  EXPECT_GE(rebuilds, 19);
  EXPECT_LE(rebuilds, 21);

  // Out of view: left as it is.
  camera->LookAt(camera->position() + df::Vec3(0, 0, -1));
  Frames(1);
  const std::uint64_t away = Revision();
  Frames(30);
  EXPECT_EQ(Revision(), away);
  // Back in view: cast again on the first frame.
  LookAtCone();
  Frames(1);
  EXPECT_GT(Revision(), away);

  // A hidden renderer is not drawn either.
  fov->viewMeshFilter->SetEnabled(false);
  const std::uint64_t hidden = Revision();
  Frames(30);
  EXPECT_EQ(Revision(), hidden);
}

}  // namespace
