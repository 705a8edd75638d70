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
  EXPECT_LT(glm::length(head.targetTransform()->position() - expected), 0.02f);
  EXPECT_LT(head.targetTransform()->position().y, 0.6f);
  // It fell near where it stood.
  df::Vec3 hips = ragdoll->muscles[df::Ragdoll::Hips].physicalTransform()->position();
  EXPECT_LT(glm::length(df::Vec3(hips.x - 1, 0, hips.z - 2)), 1.5f);
  (void)z;
}

}  // namespace
