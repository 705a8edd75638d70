// The shipped levels' set pieces do their job in play: the rifle on day 1's last stage and
// the bag of guns on day 3's, the mounted gun that day 2's second stage hands to an enemy, and
// the fuel drums of day 4's first yard that take its sleeping zombies with them. Guns eject
// casings of a casing's size.
#include <algorithm>
#include <string>

#include "GameHarness.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSession.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponPicker.h"
#include "game/zombies/BlowZombies.h"
#include "game/zombies/ZombieController.h"

namespace {

struct DayRun {
  dftest::GameHarness h;
  LevelLaunch launch;
  LevelSession* session = nullptr;
  PlayerController* player = nullptr;

  DayRun(const std::string& name, int day) : h(name) {
    launch.level = day;
    h.engine->SetService<LevelLaunch>(&launch);
    h.engine->scenes.LoadScene("Splash");
    if (!h.RunUntilScene("Level")) return;
    h.Frames(30);
    session = LevelSession::Current();
    player = session ? session->Player() : nullptr;
  }
  ~DayRun() { h.engine->SetService<LevelLaunch>(nullptr); }

  // On to the next stage, as its trigger does once the stage is cleared.
  void NextStage() {
    auto* gpm = h.engine->world.FindObjectOfType<GamePlayManager>();
    gpm->Level()->stageIndex += 1;
    gpm->StageSetup(false);
    h.Frames(30);
  }
  void PutPlayer(const df::Vec3& at, int frames = 10) {
    player->transform().SetPosition(at);
    session->PlayerMoved();
    h.Frames(frames);
  }
  template <class T> T* FindActive() {
    std::vector<T*> all;
    h.engine->world.FindObjectsOfType<T>(all);
    for (T* t : all) {
      if (t->gameObject().activeInHierarchy()) return t;
    }
    return nullptr;
  }
};

// Walking over a pick-up puts its gun in hand; a bag stows its second gun on the body.
struct PickCase {
  int day;
  int stage;        // 0-based stage the pick-up lies in
  const char* gun;  // the gun in hand after the pick-up
  bool bag;
};

class WeaponPickUp : public ::testing::TestWithParam<PickCase> {};

TEST_P(WeaponPickUp, PutsItsGunInThePlayersHands) {
  const PickCase c = GetParam();
  DayRun run("weapon-pick-" + std::to_string(c.day), c.day);
  ASSERT_NE(run.player, nullptr);
  EXPECT_EQ(run.FindActive<WeaponPicker>(), nullptr) << "the pick-up waits for its own stage";
  for (int i = 0; i < c.stage; ++i) run.NextStage();
  WeaponPicker* picker = run.FindActive<WeaponPicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->bag, c.bag);
  Shooting* shooting = run.player->GetComponent<Shooting>();
  ASSERT_NE(shooting, nullptr);
  ASSERT_FALSE(shooting->_weaponPicked);
  // Casings are a few centimetres long; the component's own default (a metre) is no gun's.
  constexpr float kLongestCasing = 0.06f;
  ASSERT_TRUE(shooting->_currentWeapon);
  EXPECT_LT(shooting->_currentWeapon->_bulletParticleSize, kLongestCasing) << shooting->_currentWeapon->gameObject().name;
  run.PutPlayer(picker->transform().position(), 60);
  EXPECT_FALSE(picker->gameObject().activeSelf()) << "a taken pick-up is gone";
  EXPECT_TRUE(shooting->_weaponPicked);
  ASSERT_TRUE(shooting->_currentWeapon);
  EXPECT_EQ(shooting->_currentWeapon->gameObject().name, c.gun);
  EXPECT_LT(shooting->_currentWeapon->_bulletParticleSize, kLongestCasing) << c.gun;
  EXPECT_EQ(shooting->_weaponPicker.Get(), picker);
  if (c.bag) {
    ASSERT_EQ(picker->weaponTypes.size(), 2u);
    ASSERT_TRUE(picker->weaponTypes[1].weaponObj);
    EXPECT_TRUE(picker->weaponTypes[1].weaponObj->activeSelf()) << "the bag's other gun is carried";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedDays, WeaponPickUp,
                         ::testing::Values(PickCase{1, 2, "Infantry0", false}, PickCase{3, 1, "Uzi2", true}),
                         [](const ::testing::TestParamInfo<PickCase>& i) { return "Day" + std::to_string(i.param.day); });

TEST(HeavyWeapon, AnEnemyMansTheStagesMountedGunAndLetsGoOfItWhenKilled) {
  DayRun run("heavy-weapon", 2);
  ASSERT_NE(run.player, nullptr);
  run.NextStage();
  HeavyWeapon* gun = run.FindActive<HeavyWeapon>();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->weapon && gun->holdPosition && gun->aimTransform);
  EXPECT_EQ(gun->weapon->_capacity, gun->capacity) << "the mount sets up its gun";
  ASSERT_EQ(run.session->HeavyWeapons().size(), 1u);
  // In the street in sight of the stage's enemies; nobody may kill the player meanwhile.
  run.player->_health = 1e9f;
  run.PutPlayer(df::Vec3(0.0f, 0.0f, 54.0f), 1);
  EnemyController* gunner = nullptr;
  for (int frame = 0; frame < 60 * 40 && !gunner; ++frame) {
    run.h.Frames(1);
    run.player->transform().SetPosition(df::Vec3(0.0f, 0.0f, 54.0f));
    std::vector<EnemyController*> enemies;
    run.h.engine->world.FindObjectsOfType<EnemyController>(enemies);
    for (EnemyController* e : enemies) {
      if (e->_enemyState == EnemyState::HeavyWeaponEquipped) gunner = e;
    }
  }
  ASSERT_NE(gunner, nullptr) << "no enemy reached the mounted gun in 40 s";
  EXPECT_TRUE(gun->equipped);
  EXPECT_EQ(gunner->heavyWeapon.Get(), gun);
  Shooting* shooting = gunner->GetComponent<Shooting>();
  ASSERT_NE(shooting, nullptr);
  EXPECT_EQ(shooting->_currentWeapon.Get(), gun->weapon.Get()) << "it fires the mounted gun, not its own";
  EXPECT_LT(glm::length(gunner->transform().position() - gun->holdPosition->transform().position()), 1.0f);
  gunner->GetHit(1e6f, gunner->transform().position() + df::Vec3(0, 1, 0), false, false, false, false);
  // Checked at the frame of death: a moment later the next enemy may rightly man the gun.
  for (int frame = 0; frame < 60 && gunner->_enemyState != EnemyState::Dead; ++frame) run.h.Frames(1);
  ASSERT_EQ(gunner->_enemyState, EnemyState::Dead);
  EXPECT_FALSE(gunner->heavyWeapon) << "the dead gunner still holds the mount";
  if (gun->equipped) {
    // Only another living enemy may have taken it, in the same frame.
    std::vector<EnemyController*> enemies;
    run.h.engine->world.FindObjectsOfType<EnemyController>(enemies);
    const bool taken = std::any_of(enemies.begin(), enemies.end(), [&](EnemyController* e) {
      return e != gunner && e->_enemyState != EnemyState::Dead && e->heavyWeapon.Get() == gun;
    });
    EXPECT_TRUE(taken) << "the dead gunner's mount is not free for the next";
  }
}

TEST(BlowZombies, TheFuelDrumsTakeTheSleepingZombiesBesideThemWhenThePlayerPasses) {
  DayRun run("blow-zombies", 4);
  ASSERT_NE(run.player, nullptr);
  std::vector<BlowZombies*> blasts;
  run.h.engine->world.FindObjectsOfType<BlowZombies>(blasts, true);
  ASSERT_EQ(blasts.size(), 1u);
  BlowZombies& blast = *blasts[0];
  EXPECT_FALSE(blast.gameObject().activeSelf()) << "the blast waits for the player";
  ASSERT_EQ(blast.staticZombieSetup.size(), 2u);
  std::vector<ZombieController*> zombies;
  for (const auto& setup : blast.staticZombieSetup) {
    ASSERT_TRUE(setup);
    auto* s = setup->GetComponent<StaticZombieSetup>();
    ASSERT_TRUE(s && s->staticZombie.zombieGO);
    ZombieController* z = s->staticZombie.zombieGO->GetComponentInChildren<ZombieController>(true);
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z->_zombieState, ZombieState::Death);
    zombies.push_back(z);
  }
  // The player holds fire, so any coin would be the blast's.
  run.player->GetComponent<Shooting>()->_dontShoot = true;
  const int coins = run.session->Coins(CoinCounter::total);
  // Across the street from the yard, where the spark is.
  run.PutPlayer(df::Vec3(0.0f, 0.0f, 13.0f), 90);
  EXPECT_TRUE(blast.gameObject().activeSelf());
  for (ZombieController* z : zombies) EXPECT_EQ(z->_zombieState, ZombieState::Death);
  EXPECT_EQ(run.session->Coins(CoinCounter::total), coins) << "a scripted blast pays no coins";
}

}  // namespace
