// The stick alone moves the player: a push-out from a collision must not leave him sliding on
// (his body has no drag, and the slide fought the stick for whole levels).
#include <cmath>

#include "GameHarness.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"

namespace {

TEST(PlayerDrift, APushedPlayerStaysPutWithTheStickAtRest) {
  dftest::GameHarness h("player-drift");
  ASSERT_TRUE(h.StartLevel(1));
  LevelSession* session = LevelSession::Current();
  ASSERT_NE(session, nullptr);
  PlayerController* player = session->Player();
  ASSERT_NE(player, nullptr);
  for (int i = 0; i < 600 && !player->run; ++i) h.Frames(1);
  ASSERT_TRUE(player->run);
  df::Rigidbody* body = player->_rigidbody.Get();
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(body->isKinematic);

  const df::Vec3 start = player->transform().position();
  body->SetVelocity(df::Vec3(2.4f, 0.0f, -2.6f));  // what a push-out left behind in play
  h.Frames(60);
  const df::Vec3 end = player->transform().position();
  EXPECT_LT(glm::length(df::Vec3(end.x - start.x, 0.0f, end.z - start.z)), 0.2f);
  const df::Vec3 v = body->velocity();
  EXPECT_LT(std::hypot(v.x, v.z), 0.01f);
}

}  // namespace
