// A patrolling enemy that notices the player by closeness alone ends its patrol and turns its
// attention to him, as one confirming a sighting does: it no longer looks at its route.
#include "GameHarness.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"

namespace {

TEST(PatrolSpotting, AnEnemySpottingThePlayerByClosenessEndsItsPatrol) {
  dftest::GameHarness h("patrol-spotting");
  ASSERT_TRUE(h.StartLevel(1));
  LevelSession* session = LevelSession::Current();
  ASSERT_NE(session, nullptr);
  EnemyController* walker = nullptr;
  for (const auto& t : session->StageTargets()) {
    EnemyController* e = t ? t->GetComponentInChildren<EnemyController>() : nullptr;
    if (e && e->patrol && !e->_angleSee) walker = e;
  }
  ASSERT_NE(walker, nullptr) << "day 1's first stage has a patrolling looter";
  PlayerController* player = session->Player();
  ASSERT_NE(player, nullptr);
  // Beside it, inside its sight range, without a shot fired.
  player->transform().SetPosition(walker->transform().position() + df::Vec3(2.0f, 0.0f, -2.0f));
  session->PlayerMoved();
  h.Frames(5);
  EXPECT_FALSE(walker->patrol);
  EXPECT_NE(walker->_enemyState, EnemyState::Patrol);
  EXPECT_NE(walker->_enemyState, EnemyState::PatrolIdle);
  ASSERT_TRUE(walker->_lookatPoint);
  EXPECT_EQ(walker->_lookatPoint->transform().parent(), &player->transform()) << "it looks at the player now";
}

}  // namespace
