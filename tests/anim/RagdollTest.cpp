// The ragdoll kit on Bullet: disabled it follows the animation exactly; killed it blends
// into physics over the kill time and comes to rest on the ground in one piece.
#include <cmath>
#include "AnimFixture.h"
#include "AnimTestUtil.h"
#include "engine/anim/Ragdoll.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

using namespace animtest;

namespace {

class RagdollTest : public AnimFixture {
 protected:
  df::GameObject* Setup(const char* body) {
    df::GameObject* ground = engine.world.CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<df::BoxCollider>()->size = df::Vec3(30, 1, 30);
    RegisterStubBehaviours(anim.library.behaviours);
    auto* c = &anim.library.Controller("Zombie");
    df::GameObject* z = Character("Zombie", c, body);
    z->transform().SetPosition({1, 0, 2});
    ragdoll = z->AddComponent<df::Ragdoll>();
    return z;
  }
  float JointGap() const {
    float worst = 0.0f;
    for (const df::Muscle& m : ragdoll->muscles) {
      if (m.parent < 0) continue;
      df::Transform* a = ragdoll->muscles[m.parent].physicalTransform();
      df::Transform* b = m.physicalTransform();
      df::Vec3 pa = a->position() + a->rotation() * m.anchorInParent;
      df::Vec3 pb = b->position() + b->rotation() * m.anchorInSelf;
      worst = std::max(worst, glm::length(pa - pb));
    }
    return worst;
  }
  df::Ragdoll* ragdoll = nullptr;
};

TEST_F(RagdollTest, DisabledFollowsTheAnimationExactly) {
  df::GameObject* z = Setup("Zombie");
  Frames(30);
  ASSERT_EQ(ragdoll->muscles.size(), static_cast<size_t>(df::Ragdoll::MuscleCount));
  EXPECT_EQ(ragdoll->mode, df::RagdollMode::Disabled);
  for (const df::Muscle& m : ragdoll->muscles) {
    df::Transform* t = m.targetTransform();
    df::Transform* p = m.physicalTransform();
    df::Quat want = t->rotation() * glm::inverse(m.targetOffset);
    EXPECT_LT(glm::angle(glm::inverse(want) * p->rotation()), 0.01f) << m.bone;
    EXPECT_LT(glm::length(p->position() + p->rotation() * m.targetPosOffset - t->position()), 1e-3f) << m.bone;
  }
  (void)z;
}

TEST_F(RagdollTest, KilledRagdollComesToRestOnTheGround) {
  df::GameObject* z = Setup("Zombie");
  Frames(10);
  df::Vec3 headBefore = ragdoll->muscles[df::Ragdoll::Head].targetTransform()->position();
  EXPECT_GT(headBefore.y, 1.4f);
  df::RagdollStateSettings s = ragdoll->stateSettings;
  s.killDuration = 1.0f;
  ragdoll->Kill(s);
  EXPECT_EQ(ragdoll->state, df::RagdollState::Dead);
  EXPECT_EQ(ragdoll->mode, df::RagdollMode::Active);
  Frames(30);
  EXPECT_GT(ragdoll->killBlend(), 0.4f);
  EXPECT_LT(ragdoll->killBlend(), 0.6f);
  Frames(330);  // 6 s in all
  EXPECT_FLOAT_EQ(ragdoll->killBlend(), 1.0f);
  float maxSpeed = 0.0f, maxY = -1.0f, minY = 10.0f;
  for (const df::Muscle& m : ragdoll->muscles) {
    df::Rigidbody* rb = m.physical->GetComponent<df::Rigidbody>();
    maxSpeed = std::max(maxSpeed, glm::length(rb->velocity()));
    maxY = std::max(maxY, m.physicalTransform()->position().y);
    minY = std::min(minY, m.physicalTransform()->position().y);
  }
  EXPECT_LT(maxSpeed, 0.15f);
  EXPECT_LT(maxY, 0.5f);    // lying, not standing
  EXPECT_GT(minY, -0.05f);  // on the ground, not through it
  EXPECT_LT(JointGap(), 0.06f);
  // The animated bones follow the bodies: the head lies where its body lies.
  df::Muscle& head = ragdoll->muscles[df::Ragdoll::Head];
  df::Vec3 expected = head.physicalTransform()->position() + head.physicalTransform()->rotation() * head.targetPosOffset;
  // Within the give of the joints between hips, spine and head.
  EXPECT_LT(glm::length(head.targetTransform()->position() - expected), 0.05f);
  EXPECT_LT(head.targetTransform()->position().y, 0.6f);
  // It fell near where it stood.
  df::Vec3 hips = ragdoll->muscles[df::Ragdoll::Hips].physicalTransform()->position();
  EXPECT_LT(glm::length(df::Vec3(hips.x - 1, 0, hips.z - 2)), 1.5f);
  (void)z;
}

}  // namespace

namespace {

TEST_F(RagdollTest, HeadlessZombieStillFallsInOnePiece) {
  Setup("Zombie");
  Frames(5);
  df::Muscle& head = ragdoll->muscles[df::Ragdoll::Head];
  head.targetTransform()->SetLocalScale(df::Vec3(0.01f));
  head.physicalTransform()->SetLocalScale(df::Vec3(0.5f));
  ragdoll->Kill();
  Frames(300);
  EXPECT_LT(JointGap(), 0.06f);
  EXPECT_LT(ragdoll->muscles[df::Ragdoll::Spine].physicalTransform()->position().y, 0.5f);
  EXPECT_NEAR(head.targetTransform()->localScale().x, 0.01f, 1e-6f);
  df::Transform* piece = head.targetTransform()->Find("HeadPart");
  ASSERT_NE(piece, nullptr);
  EXPECT_LT(glm::length(piece->lossyScale()), 0.01f);
}

}  // namespace

namespace {

// What the game's ragdoll trigger does: a falling body entering it starts the ragdoll.
// Only the torso counts, so feet standing in the volume do not.
class KillVolume : public df::Component {
  DF_COMPONENT(KillVolume)
 public:
  void OnTriggerEnter(df::Collider& other) override {
    const std::string& n = other.gameObject().name;
    if (n != "HipsPhysical" && n != "SpinePhysical") return;
    if (df::Ragdoll* r = other.gameObject().GetComponentInParent<df::Ragdoll>())
      if (r->state == df::RagdollState::Alive) r->Kill();
  }
};
DF_COMPONENT_IMPL(KillVolume)

TEST_F(RagdollTest, FallingBodyEnteringATriggerVolumeStartsTheRagdoll) {
  df::GameObject* z = Setup("Zombie");
  df::GameObject* vol = engine.world.CreateGameObject("RagdollTrigger");
  vol->transform().SetPosition({1, 0.2f, 2});
  auto* box = vol->AddComponent<df::BoxCollider>();
  box->size = df::Vec3(4, 0.4f, 4);
  box->isTrigger = true;
  vol->AddComponent<KillVolume>();
  Frames(30);
  EXPECT_EQ(ragdoll->state, df::RagdollState::Alive);
  z->GetComponent<df::Animator>()->SetTrigger("ToDown");  // the zombie falls on its face
  int frames = 0;
  while (ragdoll->state == df::RagdollState::Alive && frames < 180) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(ragdoll->state, df::RagdollState::Dead);
  EXPECT_GT(frames, 20);  // not before the fall brought the torso down
  Frames(300);
  EXPECT_LT(ragdoll->muscles[df::Ragdoll::Hips].physicalTransform()->position().y, 0.4f);
}

}  // namespace

namespace {

TEST_F(RagdollTest, ResetByFieldsFollowsTheAnimationAgain) {
  df::GameObject* z = Setup("Zombie");
  Frames(5);
  ragdoll->Kill();
  Frames(120);
  // A pooled zombie's reset writes the fields, as the damage controller does.
  ragdoll->stateSettings.killDuration = 0.0f;
  ragdoll->state = df::RagdollState::Alive;
  ragdoll->blendTime = 0.0f;
  ragdoll->mode = df::RagdollMode::Disabled;
  z->transform().SetPosition({5, 0, 5});
  Frames(3);
  EXPECT_TRUE(ragdoll->muscles[0].physical->GetComponent<df::Rigidbody>()->isKinematic);
  for (const df::Muscle& m : ragdoll->muscles) {
    df::Transform* p = m.physicalTransform();
    EXPECT_LT(glm::length(p->position() + p->rotation() * m.targetPosOffset - m.targetTransform()->position()), 1e-3f)
        << m.bone;
  }
  EXPECT_GT(ragdoll->muscles[df::Ragdoll::Head].targetTransform()->position().y, 1.3f);
}

}  // namespace
