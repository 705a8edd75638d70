// An armed enemy killed in a running level falls as a ragdoll: once its body is down, the
// ragdoll kit takes it over (the kill that makes it limp).
#include "GameHarness.h"
#include "engine/anim/Ragdoll.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"

namespace {

TEST(EnemyRagdoll, AKilledEnemyIsHandedToTheRagdollAsItFalls) {
  dftest::GameHarness h("enemy-ragdoll");
  ASSERT_TRUE(h.StartLevel(1));
  LevelSession* session = LevelSession::Current();
  ASSERT_NE(session, nullptr);
  EnemyController* enemy = nullptr;
  for (const auto& t : session->StageTargets()) {
    if (t && t->activeInHierarchy()) enemy = t->GetComponentInChildren<EnemyController>();
    if (enemy) break;
  }
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(enemy->ragdoll);
  EXPECT_EQ(enemy->ragdoll->state, df::RagdollState::Alive);
  // A body hit that kills, not a head shot or a heavy hit: the ordinary fall.
  enemy->GetHit(1000.0f, enemy->transform().position() + df::Vec3(0, 1, 0), false, false, false, false);
  h.Frames(180);
  EXPECT_EQ(enemy->_enemyState, EnemyState::Dead);
  EXPECT_EQ(enemy->ragdoll->state, df::RagdollState::Dead) << "the falling body reached its ragdoll volume";
}

}  // namespace
