// How armed enemies and zombies take hits: what kills at once, what is ignored, and what a
// boss's extra lives buy it.
#include <algorithm>

#include "CharacterFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/EnemyController.h"
#include "StandInSession.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace chartest {
namespace {

class HitRules : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    // A stand-in session: the stage bookkeeping is watched, not driven.
    session = std::make_unique<dftest::StandInSession>(*engine);
    player = Make("Player")->AddComponent<PlayerController>();
    session->player = player;
    session->stageTargets.emplace_back(Make("SomeoneElse"));  // the stage is not over
  }
  // The session was built on the engine, so it goes before the base fixture destroys that engine.
  void TearDown() override {
    session.reset();
    CharacterFixture::TearDown();
  }
  // Puts the controller on a child body while the parent is what the stage knows as its target. A
  // death therefore has to remove and hide the parent, not the object that carries the controller.
  template <class T> T* MakeCharacter(const std::string& name) {
    df::GameObject* character = Make(name);
    df::GameObject* body = Make("Body", character);
    body->AddComponent<df::CapsuleCollider>();
    T* c = body->AddComponent<T>();
    session->StageTargets().emplace_back(character);
    return c;
  }
  // Looks up the parent of the controller's object, which fits characters from MakeCharacter. For
  // a controller on the root, use IsRegistered with the object itself.
  bool IsStageTarget(df::Component* c) const {
    df::GameObject* character = &c->transform().parent()->gameObject();
    const auto& targets = session->stageTargets;
    return std::find(targets.begin(), targets.end(), df::Ref<df::GameObject>(character)) != targets.end();
  }

  bool IsRegistered(df::GameObject* go) const {
    const auto& targets = session->stageTargets;
    return std::find(targets.begin(), targets.end(), df::Ref<df::GameObject>(go)) != targets.end();
  }

  std::unique_ptr<dftest::StandInSession> session;
  PlayerController* player = nullptr;
};

// ---- zombies ----------------------------------------------------------------------------

TEST_F(HitRules, ZombieIgnoresHitsDuringItsHitReaction) {
  ZombieController* z = MakeCharacter<ZombieController>("Zombie");
  z->_health = 100.0f;
  z->GetHit(true, 0.0f, 10.0f, false, false, false, TargetBodyPart::Body);
  z->GetHit(true, 0.0f, 10.0f, false, false, false, TargetBodyPart::Body);
  EXPECT_FLOAT_EQ(z->_health, 90.0f) << "the second hit came within 0.5 s";
  // 32 frames of 1/60 s are about 0.53 s, just past the half second in which hits are ignored.
  // Health goes 100, 90, still 90, then 80.
  Frames(32);
  z->GetHit(true, 0.0f, 10.0f, false, false, false, TargetBodyPart::Body);
  EXPECT_FLOAT_EQ(z->_health, 80.0f);
}

TEST_F(HitRules, ZombieLyingDownTakesHalfDamage) {
  ZombieController* z = MakeCharacter<ZombieController>("Zombie");
  z->_health = 100.0f;
  z->_zombieState = ZombieState::Down;
  z->GetHit(true, 0.0f, 30.0f, false, false, false, TargetBodyPart::Body);
  // The hit of 30 counts as 15, and 100 - 15 = 85.
  EXPECT_FLOAT_EQ(z->_health, 85.0f);
}

TEST_F(HitRules, EatingZombieDiesFromAnyHitAndLeavesTheStage) {
  ZombieController* z = MakeCharacter<ZombieController>("Zombie");
  // The zombie joins the session's list by hand, so the empty list further down shows that its
  // death removed it.
  session->Zombies().emplace_back(z);
  z->_health = 100.0f;
  z->_zombieState = ZombieState::Attack;
  // One point of damage against 100 health: the state it is in kills it, not the amount.
  z->GetHit(false, 0.0f, 1.0f, false, false, false, TargetBodyPart::none);
  EXPECT_EQ(z->_zombieState, ZombieState::Death);
  EXPECT_TRUE(session->Zombies().empty());
  ASSERT_EQ(session->deaths.size(), 1u);
  EXPECT_FALSE(session->deaths[0].enemy);
  EXPECT_EQ(session->stageEndChecks.size(), 1u) << "each death asks whether the stage is over";
  EXPECT_FALSE(IsStageTarget(z));
  EXPECT_FALSE(z->enabled());
}

TEST_F(HitRules, DeadZombieBodyGoesAfterItsDelay) {
  ZombieController* z = MakeCharacter<ZombieController>("Zombie");
  z->deactivateDelay = 1.0f;
  df::GameObject* character = &z->transform().parent()->gameObject();
  z->_zombieState = ZombieState::Following;
  z->Blow(false);
  EXPECT_EQ(z->_zombieState, ZombieState::Death);
  // 30 frames are 0.5 s, within the one-second delay. The next 40 bring it to about 1.17 s, and by
  // then the whole character is hidden.
  Frames(30);
  EXPECT_TRUE(character->activeSelf());
  Frames(40);
  EXPECT_FALSE(character->activeSelf());
}

// Three hits of 600 against 500 health. The first two each spend a life, taking the count from 2
// to 1 to 0, and the third kills because none is left.
TEST_F(HitRules, BossSpendsALifeInsteadOfDying) {
  ZombieController* z = MakeCharacter<ZombieController>("Boss");
  z->boss = true;
  z->_lives.assign(2, BossZombieLives{});
  z->SetZombieSkin();
  Frames(1);  // it starts: the stage set-up and the start both count its lives
  ASSERT_EQ(z->_lifeCount, 2);
  // Both values are set because a spent life brings health back to the starting value.
  z->_health = z->_healthStarted = 500.0f;

  z->_zombieState = ZombieState::Following;
  z->GetHit(true, 0.0f, 600.0f, false, false, true, TargetBodyPart::Head);
  EXPECT_NE(z->_zombieState, ZombieState::Death) << "a head shot does not kill while lives remain";
  EXPECT_EQ(z->_zombieState, ZombieState::Down);
  EXPECT_EQ(z->_lifeCount, 1);
  EXPECT_FLOAT_EQ(z->_health, 500.0f);
  EXPECT_TRUE(IsStageTarget(z));

  Frames(32);
  // The last hit knocked the boss down, and a zombie lying down takes half damage: 600 would count
  // as 300 and not use up 500 health. Standing it up again keeps the next hit lethal.
  z->_zombieState = ZombieState::Following;
  z->GetHit(true, 0.0f, 600.0f, false, false, false, TargetBodyPart::none);
  EXPECT_EQ(z->_lifeCount, 0);
  EXPECT_NE(z->_zombieState, ZombieState::Death);

  Frames(32);
  z->_zombieState = ZombieState::Following;
  z->GetHit(true, 0.0f, 600.0f, false, false, false, TargetBodyPart::none);
  EXPECT_EQ(z->_zombieState, ZombieState::Death) << "no lives left";
}

// ---- the player ------------------------------------------------------------------------

TEST_F(HitRules, PlayerHitsAndDeathReachTheSession) {
  player->_health = 100.0f;
  player->GetHit(30.0f, df::Vec3(0.0f), false, false, false, true, 0.0f);
  EXPECT_FLOAT_EQ(player->_health, 70.0f);
  EXPECT_TRUE(session->Played(SoundId::PlayerHit));
  EXPECT_FALSE(session->Played(SoundId::PlayerDeath));
  EXPECT_EQ(session->enemyLines, std::vector<int>{6}) << "the hitting enemy taunts";
  EXPECT_EQ(session->shakes, std::vector<float>{0.3f});
  EXPECT_EQ(session->slowMotions, (std::vector<float>{0.05f, 0.3f}));

  Frames(32);  // the hit reaction ends
  // The records are cleared so that the checks below see only what the second hit caused.
  session->sounds.clear();
  session->slowMotions.clear();
  // The first hit left 70 health, so 80 is enough to kill.
  player->GetHit(80.0f, df::Vec3(0.0f), false, false, false, false, 0.0f);
  EXPECT_TRUE(player->_death);
  EXPECT_TRUE(session->Played(SoundId::PlayerDeath));
  EXPECT_EQ(session->slowMotions.back(), 1.0f) << "death slows the world down";
  EXPECT_TRUE(session->deaths.empty()) << "the player is no stage target";
}

// ---- armed enemies ----------------------------------------------------------------------

TEST_F(HitRules, EnemyHeadShotKillsWhateverItsHealth) {
  EnemyController* e = MakeCharacter<EnemyController>("Enemy");
  session->Enemies().emplace_back(e);
  e->_health = 1000.0f;
  e->_enemyState = EnemyState::Aimed;
  // The last argument marks a head shot. One point of damage empties 1000 health.
  e->GetHit(1.0f, df::Vec3(0.0f), false, false, false, true);
  EXPECT_FLOAT_EQ(e->_health, 0.0f);
  // Head shots draw a death index from 4 to 7, so the test checks the range and not one value.
  EXPECT_GE(e->_deathIndex, 4);
  EXPECT_LT(e->_deathIndex, 8);
  Frames(1);  // the death follows at once
  EXPECT_EQ(e->_enemyState, EnemyState::Dead);
  EXPECT_TRUE(session->Enemies().empty());
  ASSERT_EQ(session->DeadEnemies().size(), 1u);
  EXPECT_EQ(session->DeadEnemies()[0].Get(), e);
  ASSERT_EQ(session->deaths.size(), 1u);
  EXPECT_TRUE(session->deaths[0].enemy);
  EXPECT_EQ(session->stageEndChecks.size(), 1u);
  // Either death sound may be chosen, so one of the two is enough.
  EXPECT_TRUE(session->Played(SoundId::EnemyDeath) || session->Played(SoundId::EnemyDeathLong));
  EXPECT_FALSE(IsStageTarget(e));
}

// The heavy hit of 20 takes 40 and leaves 60. The bullet that follows lands during the reaction
// and takes nothing, while the grenade gets through at its plain 20 and leaves 40.
TEST_F(HitRules, EnemyHitReactionIgnoresBulletsButNotGrenades) {
  EnemyController* e = MakeCharacter<EnemyController>("Enemy");
  e->_health = 100.0f;
  e->_enemyState = EnemyState::Aimed;
  e->GetHit(20.0f, df::Vec3(0.0f), true, false, false, false);
  EXPECT_FLOAT_EQ(e->_health, 60.0f) << "a heavy hit counts double";
  EXPECT_EQ(e->_enemyState, EnemyState::Hit);
  e->GetHit(20.0f, df::Vec3(0.0f), false, false, false, false);
  EXPECT_FLOAT_EQ(e->_health, 60.0f);
  e->GetHit(20.0f, df::Vec3(0.0f), false, true, false, false);
  EXPECT_FLOAT_EQ(e->_health, 40.0f);
  EXPECT_TRUE(e->_grenadeHit);
}

TEST_F(HitRules, EnemyDeathAnimationFollowsHowItDied) {
  // The ranges are half open: 0 to 1 means index 0 only, and 1 to 9 means 1 through 8. A heavy hit
  // or a head shot decides the range even for an enemy in cover.
  struct Case {
    EnemyState before;
    bool heavy, head;
    int lo, hi;  // death index range, upper bound excluded
  };
  const Case cases[] = {
      {EnemyState::Covered, false, false, 0, 1},
      {EnemyState::Aimed, false, false, 1, 9},
      {EnemyState::Covered, true, false, 9, 10},
      {EnemyState::Covered, false, true, 4, 8},
  };
  for (const Case& c : cases) {
    EnemyController* e = MakeCharacter<EnemyController>("Enemy");
    e->_health = 10.0f;
    e->_enemyState = c.before;
    // 50 against 10 health is lethal in every case, so the index is chosen each time.
    e->GetHit(50.0f, df::Vec3(0.0f), c.heavy, false, false, c.head);
    EXPECT_GE(e->_deathIndex, c.lo);
    EXPECT_LT(e->_deathIndex, c.hi);
  }
}

TEST_F(HitRules, StealthHitsKillAndEndThePatrol) {
  // The mode belongs to the player, not the enemy, and it is what makes one point of damage lethal
  // against 100 health.
  player->stealthMode = true;
  EnemyController* e = MakeCharacter<EnemyController>("Enemy");
  e->_health = 100.0f;
  e->patrol = true;
  e->_enemyState = EnemyState::Patrol;
  e->GetHit(1.0f, df::Vec3(0.0f), false, false, false, false);
  EXPECT_LE(e->_health, 0.0f);
  EXPECT_FALSE(e->patrol);
  Frames(20);  // a plain lethal hit lets the body fall a moment later
  EXPECT_EQ(e->_enemyState, EnemyState::Dead);
}

TEST_F(HitRules, ABodyWithTheControllerOnItsRootHidesOnlyItself) {
  // The shipped enemy template carries its controller on the root, under the stage's objects.
  df::GameObject* stageObjects = Make("StageObjects");
  df::GameObject* enemyGo = Make("Enemy", stageObjects);
  enemyGo->AddComponent<df::CapsuleCollider>();
  EnemyController* e = enemyGo->AddComponent<EnemyController>();
  e->deactivateDelay = 1.0f;
  // Here the object with the controller is itself the target, unlike the characters from
  // MakeCharacter. Hiding the parent as well would switch off everything else under the stage's
  // objects.
  session->StageTargets().emplace_back(enemyGo);
  e->_health = 10.0f;
  e->GetHit(50.0f, df::Vec3(0.0f), true, false, false, false);
  Frames(2);
  ASSERT_EQ(e->_enemyState, EnemyState::Dead);
  EXPECT_FALSE(IsRegistered(enemyGo));
  // Together with the two frames above this is 1.2 s, past the one-second delay.
  Frames(70);
  EXPECT_FALSE(enemyGo->activeSelf()) << "the body goes after its delay";
  EXPECT_TRUE(stageObjects->activeSelf()) << "and takes nothing else with it";
}

TEST_F(HitRules, DeadEnemiesTakeNothingMore) {
  EnemyController* e = MakeCharacter<EnemyController>("Enemy");
  e->_enemyState = EnemyState::Dead;
  e->_health = 5.0f;
  // Sent as both a grenade and a head shot, the two kinds of hit that otherwise get through a
  // reaction or kill outright, and still the health stays at 5.
  e->GetHit(50.0f, df::Vec3(0.0f), false, true, false, true);
  e->ZombieEating(0.0f);
  EXPECT_FLOAT_EQ(e->_health, 5.0f);
}

}  // namespace
}  // namespace chartest
