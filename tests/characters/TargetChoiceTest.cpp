// The player's choice among the armed enemies and zombies in range: hysteresis between close
// candidates, covered enemies and downed zombies as last resorts, eating zombies giving way.
#include "CharacterFixture.h"
#include "StandInSession.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace chartest {
namespace {

// The player stands at the origin and candidates are placed along x, so the number given to Enemy
// or Zombie is also the distance. They go straight into the player's own lists, and each test
// calls CheckCloserEnemy itself.
class TargetChoice : public CharacterFixture {
 protected:
  // The session unregisters itself from the engine when destroyed, so it goes before the base
  // fixture's teardown.
  void TearDown() override {
    session.reset();
    CharacterFixture::TearDown();
  }
  void SetUp() override {
    CharacterFixture::SetUp();
    session = std::make_unique<dftest::StandInSession>(*engine);
    player = Make("Player")->AddComponent<PlayerController>();
    session->player = player;
    player->_myTransform = &player->transform();
  }
  EnemyController* Enemy(float x, EnemyState state = EnemyState::Aimed) {
    EnemyController* e = Make("Enemy")->AddComponent<EnemyController>();
    e->transform().SetPosition(df::Vec3(x, 0.0f, 0.0f));
    e->_enemyState = state;
    player->_enemies.emplace_back(e);
    return e;
  }
  ZombieController* Zombie(float x, ZombieState state = ZombieState::Following) {
    // Made hidden so that the component is complete before the object is switched on and its
    // creation code runs. The state is written after that, so creation cannot overwrite it.
    df::GameObject* go = Make("Zombie", nullptr, false);
    ZombieController* z = go->AddComponent<ZombieController>();
    go->SetActive(true);
    z->transform().SetPosition(df::Vec3(x, 0.0f, 0.0f));
    z->_zombieState = state;
    player->_zombies.emplace_back(z);
    return z;
  }

  std::unique_ptr<dftest::StandInSession> session;
  PlayerController* player = nullptr;
};

TEST_F(TargetChoice, ALaterEnemyTakesOverOnlyWhenClearlyNearer) {
  struct Case {
    bool stealth;
    float second;
    bool secondChosen;
  };
  // Being nearer is not enough; the lead must pass a margin that is wider in stealth. Against a
  // first enemy at 5.0, a lead of 0.03 fails and 0.10 wins; in stealth 0.40 fails and 0.60 wins.
  const Case cases[] = {
      {false, 4.97f, false}, {false, 4.90f, true}, {true, 4.60f, false}, {true, 4.40f, true},
  };
  for (const Case& c : cases) {
    // Enemies of earlier cases stay in the world but leave the list, so just the two new ones
    // compete.
    player->_enemies.clear();
    player->stealthMode = c.stealth;
    EnemyController* first = Enemy(5.0f);
    EnemyController* second = Enemy(c.second);
    player->CheckCloserEnemy();
    ASSERT_TRUE(player->_targeted);
    EXPECT_EQ(player->_enemyController.Get(), c.secondChosen ? second : first)
        << (c.stealth ? "stealth, " : "") << "second at " << c.second;
  }
}

TEST_F(TargetChoice, CoveredEnemiesAndDownedZombiesAreLastResorts) {
  EnemyController* covered = Enemy(3.0f, EnemyState::Covered);
  ZombieController* downed = Zombie(6.0f, ZombieState::Down);
  player->CheckCloserEnemy();
  // The covered enemy is at 3 and the zombie at 6, so the state outweighs the distance.
  EXPECT_EQ(player->_zombieController.Get(), downed) << "a zombie in range beats a covered enemy";
  EXPECT_FALSE(player->_enemyController);

  player->_zombies.clear();
  player->CheckCloserEnemy();
  EXPECT_EQ(player->_enemyController.Get(), covered) << "alone, the covered enemy is taken";

  // Three times as far away as the covered enemy, yet in the open, so it is preferred.
  EnemyController* open = Enemy(9.0f);
  player->CheckCloserEnemy();
  EXPECT_EQ(player->_enemyController.Get(), open);

  player->_enemies.clear();
  ZombieController* standing = Zombie(7.0f);
  // At 2.5 this one is much nearer than the standing zombie at 7, but it is down and must lose.
  Zombie(2.5f, ZombieState::Down);
  standing->_targetDistance = 4.0f;  // close to its own prey: it stays the target
  player->CheckCloserEnemy();
  EXPECT_EQ(player->_zombieController.Get(), standing);
  EXPECT_EQ(player->_zombieOutlineController.Get(), standing);
}

TEST_F(TargetChoice, AnEatingZombieGivesWayToAnyArmedEnemy) {
  ZombieController* eating = Zombie(3.0f, ZombieState::Attack);
  EnemyController* far = Enemy(9.0f);
  player->CheckCloserEnemy();
  EXPECT_EQ(player->_enemyController.Get(), far);
  EXPECT_FALSE(player->_zombieController);

  // Nothing moves here; the state alone changes. The zombie now competes by distance, and its 3
  // beats the enemy's 9.
  eating->_zombieState = ZombieState::Following;
  player->CheckCloserEnemy();
  EXPECT_EQ(player->_zombieController.Get(), eating) << "a nearer zombie on its feet comes first";
  EXPECT_FLOAT_EQ(player->_targetDistance, 3.0f);
}

TEST_F(TargetChoice, NothingInRangeKeepsTheLastTargetsPlace) {
  EnemyController* e = Enemy(6.0f);
  player->CheckCloserEnemy();
  ASSERT_TRUE(player->_targeted);
  player->_enemies.clear();
  player->CheckCloserEnemy();
  EXPECT_FALSE(player->_targeted);
  // Only _targeted is dropped. The last target and its distance remain, so code reading them must
  // check _targeted first. Despite its name, the handle refers to a game object.
  EXPECT_EQ(player->_targetTransform.Get(), &e->gameObject());
  EXPECT_FLOAT_EQ(player->_targetDistance, 6.0f);
}

}  // namespace
}  // namespace chartest
