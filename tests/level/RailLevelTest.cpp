// The shipped goods-yard level played headless: the player boards the cart, rides the yard
// lane in first-person play aiming with a pad through the crosshair, and the ride waits at
// the windows and at the fence for the characters listed there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../game/GameHarness.h"
#include "app/GameRuntime.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Joystick.h"
#include "game/camera/FPSFollowPaths.h"
#include "game/camera/FPSTargetCollider.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "game/level/EnemiesDiedCallbackEvent.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelNavMesh.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieDamageController.h"

namespace leveltest {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kPad = 5;
constexpr int kRailLevel = 6;  // day 6 plays the goods yard

class RailLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<dftest::GameHarness>(
        std::string("rail-") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
        glm::ivec2{1280, 720}, false, false, 11);
    engine = h->engine.get();
    std::string loadError;
    gpm = h->RunUntilLevel(kRailLevel, loadError);
    ASSERT_TRUE(loadError.empty()) << loadError;
    ASSERT_NE(gpm, nullptr);
    for (int i = 0; i < 30; ++i) engine->RunFrame(kDt);
    ASSERT_TRUE(gpm->Level());
    const LevelNavMeshResult nav = BuildLevelNavMesh(gpm->Level()->gameObject());
    ASSERT_TRUE(nav.ok) << nav.detail;
    player = gpm->Player();
    ASSERT_NE(player, nullptr);
    input = engine->GetService<df::Input>();
    ASSERT_NE(input, nullptr);
    input->Queue(df::InputEvent::PadConnect(kPad, true));
    // Standing on the cart plays the yard's cut scene, then boards the cart.
    for (int i = 0; i < 30 && player->run; ++i) engine->RunFrame(kDt);
    cutSceneTook = 0.0f;
    for (int i = 0; i < 60 * 10 && !player->fpsMode; ++i) {
      if (!player->run) cutSceneTook += kDt;
      engine->RunFrame(kDt);
    }
    ASSERT_TRUE(player->fpsMode);
    rail = engine->world.FindObjectOfType<FPSFollowPaths>();
    ASSERT_NE(rail, nullptr);
  }
  void TearDown() override {
    const fs::path saveDir = h->saveDir;
    h.reset();
    fs::remove_all(saveDir);
  }

  template <class T> T* Named(const std::string& name) {
    std::vector<T*> all;
    engine->world.FindObjectsOfType(all, true);
    for (T* t : all) {
      if (t->gameObject().name == name) return t;
    }
    return nullptr;
  }
  static df::Vec3 ZoneCentre(df::GameObject& character, TargetBodyPart part) {
    std::vector<FPSTargetCollider*> zones;
    character.GetComponentsInChildren(zones, true);
    for (FPSTargetCollider* z : zones) {
      if (z->bodyPart != part) continue;
      const df::BoxCollider* box = z->GetComponent<df::BoxCollider>();
      return z->transform().TransformPoint(box ? box->center : df::Vec3(0.0f));
    }
    ADD_FAILURE() << "no " << static_cast<int>(part) << " zone on " << character.name;
    return character.transform().position();
  }
  // Puts the crosshair on a zone and fires one shot through it.
  void ShootAt(const df::Vec3& world) {
    df::Physics::SyncTransforms();
    const df::Vec3 s = df::Camera::main()->WorldToScreenPoint(world);
    gpm->Hud()->PlaceFpsAimPoint(df::Vec2(s.x, s.y));
    player->_shooting->ShootRAY(nullptr);
  }
  // Steers the aim with the pad toward the nearest shown, living stage character's chest.
  void AimAtNearestTarget() {
    df::Vec3 best(0.0f);
    float bestDistance = 1e9f;
    for (const auto& ref : gpm->StageTargets()) {
      df::GameObject* t = ref.Get();
      if (!t || !t->activeInHierarchy()) continue;
      if (auto* e = t->GetComponent<EnemyController>(); e && e->_enemyState == EnemyState::Dead) continue;
      if (auto* z = t->GetComponent<ZombieController>(); z && z->_zombieState == ZombieState::Death) continue;
      const float d = glm::length(t->transform().position() - player->transform().position());
      if (d < bestDistance) {
        bestDistance = d;
        best = ZoneCentre(*t, TargetBodyPart::Body);
      }
    }
    df::Vec2 hv(0.0f);
    bool ok = false;
    if (bestDistance < 1e8f) ok = player->FpsInputToward(best, hv);
    (void)ok;
    // The pad's dead zone is rescaled away: send what comes out as hv.
    const float m = glm::length(hv);
    if (m > 1e-4f) hv *= (input->padDeadZone + m * (1.0f - input->padDeadZone)) / m;
    input->Queue(df::InputEvent::PadMove(kPad, df::PadAxis::LeftX, hv.x));
    input->Queue(df::InputEvent::PadMove(kPad, df::PadAxis::LeftY, -hv.y));  // pads report +y down
  }

  std::unique_ptr<dftest::GameHarness> h;
  df::Engine* engine = nullptr;
  GamePlayManager* gpm = nullptr;
  PlayerController* player = nullptr;
  df::Input* input = nullptr;
  FPSFollowPaths* rail = nullptr;
  float cutSceneTook = 0.0f;  // seconds the player was held by the boarding cut scene
};

TEST_F(RailLevel, BoardingCutSceneRunsAndGivesControlBack) {
  // The set-up above played it: the player was held for the timeline's length, and is back.
  EXPECT_GT(cutSceneTook, 2.0f);
  EXPECT_LT(cutSceneTook, 3.5f);
  EXPECT_TRUE(player->run);
  EXPECT_TRUE(player->_ANIMATOR->applyRootMotion);
  EXPECT_FALSE(player->_rigidbody->isKinematic);
  // The cut scene showed the lamp-room light for its span only; the rail takes over.
  df::Transform* stageObjects = rail->transform().parent();
  df::Transform* lamp = stageObjects ? stageObjects->Find("LampRoom/Glow0") : nullptr;
  ASSERT_NE(lamp, nullptr);
  EXPECT_FALSE(lamp->gameObject().activeSelf());
  for (int i = 0; i < 60 * 3 && !rail->startM; ++i) engine->RunFrame(kDt);
  EXPECT_TRUE(rail->startM);
}

TEST_F(RailLevel, TheMoveStickMakesWayForTheAimStickOnlyWhileRiding) {
  GameUIManager* hud = gpm->Hud();
  ASSERT_TRUE(hud && hud->defaultTouch && hud->fpsTouch);
  auto stickShown = [](df::GameObject& touch) {
    std::vector<df::Joystick*> sticks;
    touch.GetComponentsInChildren(sticks, true);
    return !sticks.empty() && touch.activeInHierarchy() && sticks.front()->gameObject().activeInHierarchy();
  };
  EXPECT_FALSE(stickShown(*hud->defaultTouch)) << "riding: no walking stick";
  EXPECT_TRUE(stickShown(*hud->fpsTouch)) << "riding: the stick aims";
  player->FPSModeExit();
  EXPECT_TRUE(stickShown(*hud->defaultTouch));
  EXPECT_FALSE(stickShown(*hud->fpsTouch));
}

TEST_F(RailLevel, RideWaitsForTheWindowsThenTheFenceAndTheCrosshairClearsTheStage) {
  StaticEnemySetup* windows[] = {Named<StaticEnemySetup>("Window0"), Named<StaticEnemySetup>("Window1")};
  std::vector<StaticZombieSetup*> climbers;
  for (int i = 0; i < 3; ++i) climbers.push_back(Named<StaticZombieSetup>("Climber" + std::to_string(i)));
  for (auto* w : windows) ASSERT_NE(w, nullptr);
  for (auto* c : climbers) ASSERT_NE(c, nullptr);
  auto windowsDead = [&] {
    for (auto* w : windows) {
      if (!w->staticEnemy.enemyController || w->staticEnemy.enemyController->_enemyState != EnemyState::Dead) return false;
    }
    return true;
  };
  auto climbersDead = [&] {
    for (auto* c : climbers) {
      if (!c->staticZombie.zombieController || c->staticZombie.zombieController->_zombieState != ZombieState::Death)
        return false;
    }
    return true;
  };

  std::vector<bool> reached(rail->followPaths.size(), false);
  bool climbersShownEarly = false;
  int lastIndex = 0;
  for (int i = 0; i < 60 * 120 && player->fpsMode && !player->_death; ++i) {
    AimAtNearestTarget();
    engine->RunFrame(kDt);
    if (rail->arrived) reached[static_cast<size_t>(rail->currentPathIndex)] = true;
    if (rail->currentPathIndex != lastIndex) {
      // Leaving the windows needs both gunmen dead, leaving the fence all three climbers.
      if (lastIndex == 1) EXPECT_TRUE(windowsDead()) << "left the windows early";
      if (lastIndex == 2) EXPECT_TRUE(climbersDead()) << "left the fence early";
      EXPECT_EQ(rail->currentPathIndex, lastIndex + 1) << "the rail never skips or goes back";
      lastIndex = rail->currentPathIndex;
    }
    if (!windowsDead()) {
      for (auto* c : climbers) climbersShownEarly |= c->staticZombie.zombieGO && c->staticZombie.zombieGO->activeSelf();
    }
  }
  ASSERT_FALSE(player->_death) << "the ride killed the player at point " << rail->currentPathIndex;
  for (size_t p = 0; p < reached.size(); ++p) EXPECT_TRUE(reached[p]) << "point " << p << " never reached";
  EXPECT_FALSE(climbersShownEarly) << "the fence zombies came before the windows were clear";
  EXPECT_TRUE(windowsDead());
  EXPECT_TRUE(climbersDead());
  // Stepping off at the lane's end gives the player back the street; the stage is clear.
  EXPECT_FALSE(player->fpsMode);
  EXPECT_TRUE(gpm->StageTargets().empty());
}

TEST_F(RailLevel, FirstPersonShotsHitTheZoneAimedAt) {
  // The cart stops facing the windows: from farther back the lamp-room's walls hide them.
  for (int i = 0; i < 60 * 30 && !(rail->currentPathIndex == 1 && rail->arrived); ++i) engine->RunFrame(kDt);
  ASSERT_TRUE(rail->currentPathIndex == 1 && rail->arrived) << "the cart never stopped at the windows";
  const df::Camera* cam = df::Camera::main();
  ASSERT_NE(cam, nullptr);

  // A body-zone hit on a gunman at a window costs body damage and no more.
  StaticEnemySetup* window = Named<StaticEnemySetup>("Window0");
  ASSERT_TRUE(window && window->staticEnemy.enemyController);
  EnemyController* enemy = window->staticEnemy.enemyController.Get();
  const float before = enemy->_health;
  ShootAt(ZoneCentre(enemy->gameObject(), TargetBodyPart::Body));
  EXPECT_LT(enemy->_health, before);
  EXPECT_GT(enemy->_health, 0.0f);
  EXPECT_NE(enemy->_enemyState, EnemyState::Dead);

  // A head-zone hit on a zombie takes its head off.
  StaticZombieSetup* climber = Named<StaticZombieSetup>("Climber0");
  ASSERT_TRUE(climber && climber->staticZombie.zombieGO);
  df::GameObject& body = *climber->staticZombie.zombieGO;
  body.SetActive(true);
  df::Vec3 f = cam->transform().forward();
  f.y = 0.0f;
  f = glm::normalize(f);
  body.transform().SetPosition(df::Vec3(cam->transform().position().x, 0.0f, cam->transform().position().z) + f * 6.0f);
  body.transform().SetRotation(df::math::LookRotation(-f));
  engine->RunFrame(kDt);
  ZombieController* zombie = climber->staticZombie.zombieController.Get();
  ZombieDamageController* damage = zombie->GetComponent<ZombieDamageController>();
  ASSERT_NE(damage, nullptr);
  ASSERT_TRUE(damage->_headPart);
  EXPECT_FALSE(damage->_headPart->activeSelf());
  ShootAt(ZoneCentre(zombie->gameObject(), TargetBodyPart::Head));
  EXPECT_EQ(zombie->_zombieState, ZombieState::Death);
  EXPECT_TRUE(damage->_headPart->activeSelf());
}

TEST_F(RailLevel, AHitPausesTheRideAndItResumes) {
  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 * 20; ++i) {
      if (rail->currentPathIndex == 1 && rail->arrived) return true;
      engine->RunFrame(kDt);
    }
    return false;
  }());
  // Standing at the windows the player can be hurt (from the frame after arriving). Wait
  // for a moment between the gunmen's hits: no reaction running and the ride moving.
  engine->RunFrame(kDt);
  EXPECT_FALSE(player->cantGetHit);
  for (int i = 0; i < 60 * 10 && (player->_getHit || rail->paused); ++i) engine->RunFrame(kDt);
  ASSERT_FALSE(player->_getHit || rail->paused);
  const float health = player->_health;
  player->GetHit(1.0f, df::Vec3(0.0f), false, false, false, false, 0.0f);
  EXPECT_LT(player->_health, health);
  EXPECT_TRUE(rail->paused);
  EXPECT_TRUE(player->_fpsFollowPathPaused);
  const df::Vec3 cart = rail->followObj->transform().position();
  engine->RunFrame(kDt);
  EXPECT_EQ(rail->followObj->transform().position(), cart);
  bool resumed = false;
  for (int i = 0; i < 60 * 3 && !resumed; ++i) {
    engine->RunFrame(kDt);
    resumed = !rail->paused;
  }
  EXPECT_TRUE(resumed);
  EXPECT_FALSE(player->_fpsFollowPathPaused);
}

}  // namespace
}  // namespace leveltest


namespace leveltest {
namespace {

TEST_F(RailLevel, GunmenDownWatcherFiresOnceBothAreDeadAndNotBefore) {
  gpm->Level()->stageIndex = 1;  // as if the yard were cleared: on to the street past it
  gpm->StageSetup(false);
  for (int i = 0; i < 5; ++i) engine->RunFrame(kDt);
  auto* watcher = Named<EnemiesDiedCallbackEvent>("GunmenDown");
  StaticEnemySetup* looter = nullptr;
  StaticEnemySetup* soldier = nullptr;
  std::vector<StaticEnemySetup*> all;
  engine->world.FindObjectsOfType(all, true);
  for (StaticEnemySetup* s : all) {
    const std::string path = s->transform().Path();
    if (path.find("Stage2/") == std::string::npos) continue;
    if (s->gameObject().name == "Looter0") looter = s;
    if (s->gameObject().name == "Soldier0") soldier = s;
  }
  StaticZombieSetup* zombie = Named<StaticZombieSetup>("Zombie0");
  ASSERT_TRUE(watcher && looter && soldier && zombie);
  ASSERT_TRUE(looter->staticEnemy.enemyController && soldier->staticEnemy.enemyController);
  ASSERT_TRUE(zombie->staticZombie.zombieGO);
  EXPECT_FALSE(zombie->staticZombie.zombieGO->activeSelf());

  auto kill = [&](EnemyController& e) {
    e.GetHit(1000.0f, e.transform().position() + df::Vec3(0, 1, 0), false, false, false, true);
    for (int i = 0; i < 60 * 3 && e._enemyState != EnemyState::Dead; ++i) engine->RunFrame(kDt);
    ASSERT_EQ(e._enemyState, EnemyState::Dead);
  };
  kill(*looter->staticEnemy.enemyController);
  for (int i = 0; i < 30; ++i) engine->RunFrame(kDt);
  EXPECT_FALSE(zombie->staticZombie.zombieGO->activeSelf()) << "one gunman down is not both";
  EXPECT_TRUE(watcher->gameObject().activeSelf());
  const int zombiesBefore = gpm->activeZombies;
  kill(*soldier->staticEnemy.enemyController);
  for (int i = 0; i < 30; ++i) engine->RunFrame(kDt);
  EXPECT_TRUE(zombie->staticZombie.zombieGO->activeSelf());
  EXPECT_FALSE(watcher->gameObject().activeSelf());
  EXPECT_EQ(gpm->activeZombies, zombiesBefore + 1) << "the event ran more than once";
}

}  // namespace
}  // namespace leveltest
