// A zombie that catches one of day 2's looters stops counting as a foe of the stage while it
// eats; should it leave the meal it is a foe and a target again, never a hunter nobody sees.
// A boss with a life left is knocked off its meal by a hit, so it never stops counting.
#include <algorithm>

#include "GameHarness.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieState.h"

namespace {

bool Holds(std::vector<df::Ref<df::GameObject>>& list, df::GameObject* go) {
  return std::any_of(list.begin(), list.end(), [go](const df::Ref<df::GameObject>& r) { return r.Get() == go; });
}
bool Holds(std::vector<df::Ref<ZombieController>>& list, ZombieController* z) {
  return std::any_of(list.begin(), list.end(), [z](const df::Ref<ZombieController>& r) { return r.Get() == z; });
}

struct Day2Fight {
  ZombieController* zombie = nullptr;
  EnemyController* prey = nullptr;
};

// Day 2's first stage: a zombie and looters, more of them than the two this test uses.
Day2Fight FindDay2Fight(LevelSession& session) {
  Day2Fight f;
  for (auto& z : session.Zombies()) {
    if (z && z->gameObject().activeInHierarchy() && z->_zombieState != ZombieState::Death) f.zombie = z.Get();
  }
  for (auto& e : session.Enemies()) {
    if (e && e->gameObject().activeInHierarchy()) f.prey = e.Get();
  }
  return f;
}

struct MealCase {
  const char* what;
  bool boss;           // made a boss with a life left
  bool foeWhileEating;
};

TEST(ZombieMeal, AZombieOffItsMealIsAFoeAndATargetAgain) {
  const MealCase cases[] = {
      {"a zombie", false, false},
      {"a boss with a life left", true, true},
  };
  for (const MealCase& c : cases) {
    SCOPED_TRACE(c.what);
    dftest::GameHarness h("zombie-meal");
    ASSERT_TRUE(h.StartLevel(2));
    LevelSession* session = LevelSession::Current();
    ASSERT_NE(session, nullptr);
    const Day2Fight f = FindDay2Fight(*session);
    ZombieController* zombie = f.zombie;
    ASSERT_TRUE(zombie && f.prey) << "day 2's first stage has a zombie and looters";
    ASSERT_GE(session->StageTargets().size(), 3u) << "the stage must go on without the two";
    df::GameObject* body = &LevelSession::CharacterRoot(*zombie, session);
    ASSERT_TRUE(Holds(session->StageTargets(), body));
    if (c.boss) {
      zombie->boss = true;
      zombie->_lifeCount = 1;
    }

    // The bite, as the attack animation's state starts it, with a hit reaction queued on the
    // way in; the walk up to the prey stopped the agent, as Attack() does.
    ASSERT_TRUE(zombie->_animator && zombie->_agent && zombie->_collider);
    zombie->_animator->SetTrigger("Hit");
    zombie->_zombieState = ZombieState::Following;
    zombie->_enemyController = f.prey;
    zombie->_targetTransform = &f.prey->gameObject();
    zombie->_agent->SetEnabled(false);
    zombie->AttackState();
    h.Frames(5);
    EXPECT_EQ(zombie->_zombieState, ZombieState::Attack) << "a hit reaction pulled it off the meal";
    EXPECT_EQ(Holds(session->StageTargets(), body), c.foeWhileEating);
    zombie->EatCollider();  // the eating clip's event crouches it

    // Off the meal (an animation's hit event): back among the foes and the player's targets,
    // walking on its paths at full height.
    zombie->HitState();
    h.Frames(1);
    EXPECT_TRUE(Holds(session->StageTargets(), body));
    EXPECT_TRUE(Holds(session->Zombies(), zombie));
    EXPECT_TRUE(zombie->_agent->enabled()) << "a zombie off its meal walks on the spot";
    EXPECT_FLOAT_EQ(zombie->_collider->center.y, 1.0f);
    EXPECT_FLOAT_EQ(zombie->_collider->height, 2.0f);
  }
}

// A point-blank shot is a head shot, which a boss with a life left survives: it must still be
// hurt by it, by the player's gun and by an enemy's, or a boss standing close is unhurtable.
TEST(ZombieMeal, PointBlankShotsHurtABossWithALifeLeft) {
  for (const bool byPlayer : {true, false}) {
    SCOPED_TRACE(byPlayer ? "the player's shot" : "an enemy's shot");
    dftest::GameHarness h("zombie-point-blank");
    ASSERT_TRUE(h.StartLevel(2));
    LevelSession* session = LevelSession::Current();
    ASSERT_NE(session, nullptr);
    const Day2Fight f = FindDay2Fight(*session);
    ZombieController* zombie = f.zombie;
    ASSERT_TRUE(zombie && f.prey);
    zombie->boss = true;
    zombie->_lifeCount = 1;
    zombie->_health = zombie->_healthStarted = 500.0f;
    zombie->_zombieState = ZombieState::Following;

    Shooting* gun = nullptr;
    if (byPlayer) {
      PlayerController* player = session->Player();
      ASSERT_TRUE(player && player->_shooting);
      player->_enemyController.Reset();
      player->_zombieController = zombie;
      player->_targetDistance = 1.5f;
      gun = player->_shooting.Get();
    } else {
      f.prey->_zombieController = zombie;
      f.prey->_targetDistance = 3.0f;
      gun = f.prey->_shooting.Get();
    }
    ASSERT_TRUE(gun && gun->_currentWeapon);
    ASSERT_GT(gun->_currentWeapon->_damage, 0);
    ASSERT_TRUE(gun->InCollisionCheck()) << "within point-blank range the shot needs no ray";
    EXPECT_LT(zombie->_health, 500.0f);
    EXPECT_NE(zombie->_zombieState, ZombieState::Death) << "a boss with a life left does not die of a head shot";
  }
}

}  // namespace
