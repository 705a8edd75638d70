// A boss that loses a life falls with a capsule half its height; hit again on the ground, the
// hit reaction skips the stand-up, and it must still hunt at full height, or the player's
// shots look for it at knee height, behind any low wall.
#include "GameHarness.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/level/LevelSession.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieState.h"

namespace {

TEST(ZombieCapsule, ABossHitOnTheGroundGetsUpAtFullHeight) {
  dftest::GameHarness h("zombie-capsule");
  ASSERT_TRUE(h.StartLevel(2));
  LevelSession* session = LevelSession::Current();
  ASSERT_NE(session, nullptr);
  ZombieController* zombie = nullptr;
  for (auto& z : session->Zombies()) {
    if (z && z->gameObject().activeInHierarchy()) zombie = z.Get();
  }
  ASSERT_TRUE(zombie && zombie->_collider) << "day 2's first stage has a zombie";
  zombie->boss = true;
  zombie->_lifeCount = 1;
  zombie->_healthStarted = 300.0f;
  zombie->_health = 10.0f;

  zombie->GetHit(true, 0.0f, 20.0f, false, false, false, TargetBodyPart::none);
  ASSERT_EQ(zombie->_zombieState, ZombieState::Down) << "the hit that empties its health costs a life";
  ASSERT_FLOAT_EQ(zombie->_collider->height, 1.0f);
  h.Frames(10);
  zombie->HitEnd();
  zombie->GetHit(true, 0.0f, 20.0f, false, false, false, TargetBodyPart::none);
  ASSERT_NE(zombie->_zombieState, ZombieState::Death);

  bool hunting = false;
  for (int frame = 0; frame < 600 && !hunting; ++frame) {
    h.Frames(1);
    hunting = zombie->_zombieState == ZombieState::Following;
  }
  ASSERT_TRUE(hunting) << "the boss never got up";
  EXPECT_FLOAT_EQ(zombie->_collider->center.y, 1.0f);
  EXPECT_FLOAT_EQ(zombie->_collider->height, 2.0f);
}

}  // namespace
