// A zombie that catches one of day 2's looters stops counting as a foe of the stage while it
// eats; should it leave the meal it is a foe and a target again, never a hunter nobody sees.
#include <algorithm>

#include "GameHarness.h"
#include "engine/anim/Animator.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieState.h"

namespace {

bool Holds(std::vector<df::Ref<df::GameObject>>& list, df::GameObject* go) {
  return std::any_of(list.begin(), list.end(), [go](const df::Ref<df::GameObject>& r) { return r.Get() == go; });
}
bool Holds(std::vector<df::Ref<ZombieController>>& list, ZombieController* z) {
  return std::any_of(list.begin(), list.end(), [z](const df::Ref<ZombieController>& r) { return r.Get() == z; });
}

TEST(ZombieMeal, AZombieOffItsMealIsAFoeAndATargetAgain) {
  dftest::GameHarness h("zombie-meal");
  ASSERT_TRUE(h.StartLevel(2));
  LevelSession* session = LevelSession::Current();
  ASSERT_NE(session, nullptr);
  ZombieController* zombie = nullptr;
  for (auto& z : session->Zombies()) {
    if (z && z->gameObject().activeInHierarchy() && z->_zombieState != ZombieState::Death) zombie = z.Get();
  }
  EnemyController* prey = nullptr;
  for (auto& e : session->Enemies()) {
    if (e && e->gameObject().activeInHierarchy()) prey = e.Get();
  }
  ASSERT_TRUE(zombie && prey) << "day 2's first stage has a zombie and looters";
  ASSERT_GE(session->StageTargets().size(), 3u) << "the stage must go on without the two";
  df::GameObject* body = &LevelSession::CharacterRoot(*zombie, session);
  ASSERT_TRUE(Holds(session->StageTargets(), body));

  // The bite, as the attack animation's state starts it, with a hit reaction queued on the way in.
  ASSERT_TRUE(zombie->_animator);
  zombie->_animator->SetTrigger("Hit");
  zombie->_zombieState = ZombieState::Following;
  zombie->_enemyController = prey;
  zombie->_targetTransform = &prey->gameObject();
  zombie->AttackState();
  h.Frames(5);
  EXPECT_EQ(zombie->_zombieState, ZombieState::Attack) << "a hit reaction pulled it off the meal";
  EXPECT_FALSE(Holds(session->StageTargets(), body)) << "an eating zombie is no foe of the stage";

  // Off the meal (an animation's hit event): back among the foes and the player's targets.
  zombie->HitState();
  h.Frames(1);
  EXPECT_TRUE(Holds(session->StageTargets(), body));
  EXPECT_TRUE(Holds(session->Zombies(), zombie));
}

}  // namespace
