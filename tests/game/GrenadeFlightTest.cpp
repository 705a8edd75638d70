// A thrown grenade flies its arc in the running level: it leaves the hand and comes down
// about the aimed distance away, not at the thrower's feet.
#include "GameHarness.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelSession.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"

namespace {

TEST(GrenadeFlight, APlayerGrenadeLandsNearTheAimedDistance) {
  dftest::GameHarness h("grenade-flight");
  ASSERT_TRUE(h.StartLevel(2));
  LevelSession* session = LevelSession::Current();
  ASSERT_NE(session, nullptr);
  Grenade* g = session->PlayerGrenade();
  PlayerController* p = session->Player();
  ASSERT_TRUE(g && p);
  const df::Vec3 start = p->transform().position() + df::Vec3(0.0f, 1.3f, 0.0f);
  g->transform().SetPosition(start);
  g->_targetDistance = 10.0f;
  g->_throwHeigh = 2.0f;
  g->_direction = df::Vec3(0.0f, 0.0f, 1.0f);
  g->Launch(true, p->transform().position().y);
  float farthest = 0.0f;
  for (int i = 0; i < 120 && g->gameObject().activeSelf(); ++i) {
    h.Frames(1);
    const df::Vec3 at = g->transform().position();
    farthest = std::max(farthest, glm::length(df::Vec3(at.x - start.x, 0.0f, at.z - start.z)));
  }
  EXPECT_GT(farthest, 5.0f) << "it left the hand";
  EXPECT_LT(farthest, 14.0f) << "and did not sail past the aim";
}

}  // namespace
