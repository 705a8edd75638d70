// The shipped quarry depot played headless by hand: stealth play from the start with the
// gun held, a guard who spots the player kills him, a blow from behind takes a guard down;
// the gate's cut scene drives the crew's truck in under the turning searchlight and gives
// control back; the died-group watchers release the cage and then the supply point; the
// stone crusher's jaws smash the player.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../game/GameHarness.h"
#include "app/GameRuntime.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/camera/CamFollow.h"
#include "game/core/GameDatas.h"
#include "game/core/GlobalVars.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/CheckPointOffScreenIndicator.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/props/CarController.h"
#include "game/zombies/ZombieController.h"

namespace leveltest {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kDepotDay = 11;

class DepotLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<dftest::GameHarness>(
        std::string("depot-") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
        glm::ivec2{1280, 720}, false, false, 5);
    engine = h->engine.get();
    std::string loadError;
    gpm = h->RunUntilLevel(kDepotDay, loadError);
    ASSERT_TRUE(loadError.empty()) << loadError;
    ASSERT_NE(gpm, nullptr);
    Run(0.5f);
    player = gpm->Player();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    const fs::path saveDir = h->saveDir;
    h.reset();
    fs::remove_all(saveDir);
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) engine->RunFrame(kDt);
  }
  template <class T> T* Named(const std::string& name) {
    std::vector<T*> all;
    engine->world.FindObjectsOfType(all, true);
    for (T* t : all) {
      if (t->gameObject().name == name) return t;
    }
    ADD_FAILURE() << "no " << name;
    return nullptr;
  }
  df::GameObject* Object(const std::string& path) {
    df::Transform* t = gpm->Level() ? gpm->Level()->transform().Find(path) : nullptr;
    if (!t) ADD_FAILURE() << "no " << path;
    return t ? &t->gameObject() : nullptr;
  }
  EnemyController* Guard(const std::string& name) {
    StaticEnemySetup* s = Named<StaticEnemySetup>(name);
    return s ? s->staticEnemy.enemyController.Get() : nullptr;
  }
  ZombieController* Caged(const std::string& name) {
    StaticZombieSetup* s = Named<StaticZombieSetup>(name);
    return s ? s->staticZombie.zombieController.Get() : nullptr;
  }
  void Place(const df::Vec3& at, float yaw = 0.0f) {
    player->transform().SetPositionAndRotation(at, df::math::Euler(0.0f, yaw, 0.0f));
    player->groundYPos = at.y;
  }
  // Takes the approach's guards down (any hit lands as a kill in stealth play) and walks
  // into the way on to the gate.
  void ClearTheApproach() {
    for (const char* name : {"Patrol0", "Dozer", "Patrol1"}) {
      EnemyController* e = Guard(name);
      ASSERT_NE(e, nullptr);
      e->GetHit(1.0f, e->transform().position(), false, false, false, false);
    }
    Run(1.0f);
    ASSERT_EQ(gpm->Level()->stageIndex, 1);
    Place(df::Vec3(0.0f, 0.0f, 38.5f));
    Run(0.5f);
  }
  void IntoTheGate() {
    Place(df::Vec3(0.0f, 0.0f, 44.0f));
    for (int i = 0; i < 60 && player->run; ++i) engine->RunFrame(kDt);
    ASSERT_FALSE(player->run) << "the gate's cut scene holds the player";
  }

  std::unique_ptr<dftest::GameHarness> h;
  df::Engine* engine = nullptr;
  GamePlayManager* gpm = nullptr;
  PlayerController* player = nullptr;
};

TEST_F(DepotLevel, StealthPlayStartsWithTheGunHeldAndASpottingGuardKillsThePlayer) {
  EXPECT_TRUE(player->stealthMode);
  EXPECT_TRUE(player->_shooting->_dontShoot) << "a shot would bring every guard in view down on him";
  GiveMeTheMusic* music = engine->world.FindObjectOfType<GiveMeTheMusic>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->stealthMusicIndex, 1) << "stealth play raised the first stealth layer";
  // In front of the first patrol, inside its sight.
  EnemyController* guard = Guard("Patrol0");
  ASSERT_NE(guard, nullptr);
  const df::Vec3 at = guard->transform().position() + guard->transform().forward() * 3.0f;
  const df::Vec3 look = guard->transform().position() - at;
  Place(at, glm::degrees(std::atan2(look.x, look.z)));
  gpm->PlayerMoved();
  for (int i = 0; i < 60 * 4 && !player->_death; ++i) engine->RunFrame(kDt);
  EXPECT_TRUE(player->_death);
  EXPECT_TRUE(gpm->levelFinished || (gpm->Hud() && gpm->Hud()->gameOverAnimator &&
                                     gpm->Hud()->gameOverAnimator->gameObject().activeInHierarchy()));
}

TEST_F(DepotLevel, ABlowFromBehindTakesADozingGuardDownAndClearingTheApproachEndsStealth) {
  EnemyController* dozer = Guard("Dozer");
  ASSERT_NE(dozer, nullptr);
  ASSERT_TRUE(dozer->_pasif);
  // Behind him, facing his back, within reach.
  const df::Transform& t = dozer->transform();
  const df::Vec3 at = t.position() - t.forward() * 1.5f;
  const df::Vec3 look = t.position() - at;
  Place(at, glm::degrees(std::atan2(look.x, look.z)));
  gpm->PlayerMoved();
  for (int i = 0; i < 60 * 3 && dozer->_enemyState != EnemyState::Dead; ++i) engine->RunFrame(kDt);
  EXPECT_EQ(dozer->_enemyState, EnemyState::Dead) << "one blow in stealth play kills";
  EXPECT_FALSE(player->_death);

  for (const char* name : {"Patrol0", "Patrol1"}) {
    EnemyController* e = Guard(name);
    ASSERT_NE(e, nullptr);
    e->GetHit(1.0f, e->transform().position(), false, false, false, false);
  }
  Run(1.0f);
  EXPECT_FALSE(player->stealthMode);
  EXPECT_FALSE(player->_shooting->_dontShoot) << "the fight at the gate is fought with the gun";
}

TEST_F(DepotLevel, WithTheGunFreeAPatrolInTheShootingAreaIsShotDownThroughItsOwnTrigger) {
  // The enemy's shoot trigger wraps its body: a clear shot that meets it first is a clear shot.
  // A silenced gun, or the first shot would bring every guard in view down on the player.
  player->_shooting->_dontShoot = false;
  ASSERT_TRUE(player->_shooting->_currentWeapon);
  player->_shooting->_currentWeapon->_silence = true;
  EnemyController* guard = Guard("Patrol0");
  ASSERT_NE(guard, nullptr);
  ASSERT_TRUE(guard->patrol);
  // In front of him, beyond his sight and within the gun's reach.
  const df::Transform& t = guard->transform();
  const df::Vec3 at = t.position() + t.forward() * 8.0f;
  const df::Vec3 look = t.position() - at;
  Place(at, glm::degrees(std::atan2(look.x, look.z)));
  gpm->PlayerMoved();
  for (int i = 0; i < 60 * 2 && guard->_enemyState != EnemyState::Dead; ++i) engine->RunFrame(kDt);
  EXPECT_EQ(guard->_enemyState, EnemyState::Dead) << "any shot that lands in stealth play kills";
  EXPECT_FALSE(player->_death);
}

TEST_F(DepotLevel, TheGateCutSceneDrivesTheTruckInUnderTheSearchlightAndGivesControlBack) {
  ClearTheApproach();
  CarController* truck = Named<CarController>("Truck");
  df::GameObject* head = Object("Stage2/StageObjects/GateLight/Head");
  ASSERT_TRUE(truck && head);
  const df::Quat headBefore = head->transform().rotation();
  IntoTheGate();
  CamFollow* cam = gpm->FollowCamera();
  ASSERT_NE(cam, nullptr);
  Run(1.5f);
  ASSERT_TRUE(truck->gameObject().activeInHierarchy());
  const float truckZ = truck->transform().position().z;
  Run(1.0f);
  EXPECT_GT(truck->transform().position().z, truckZ + 4.0f) << "the truck drives in";
  EXPECT_LT(std::abs(truck->transform().position().x), 0.51f) << "it keeps its lane";
  // The camera trails it from behind and above.
  const df::Vec3 lens = cam->transform().position();
  EXPECT_LT(lens.z, truck->transform().position().z);
  EXPECT_GT(lens.z, truck->transform().position().z - 16.0f);
  EXPECT_GT(lens.y, 3.0f);
  EXPECT_LT(glm::dot(head->transform().rotation(), headBefore), 0.9999f) << "the searchlight follows the truck";

  for (int i = 0; i < 60 * 6 && !player->run; ++i) engine->RunFrame(kDt);
  EXPECT_TRUE(player->run) << "control comes back";
  EXPECT_FALSE(player->_rigidbody->isKinematic);
  EXPECT_FALSE(truck->gameObject().activeInHierarchy()) << "the driving truck makes way for the parked one";
  for (const char* path : {"Stage2/StageObjects/Parked/Truck", "Stage2/StageObjects/Parked/Alarm0",
                           "Stage2/StageObjects/CamBack"}) {
    df::GameObject* o = Object(path);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy()) << path;
  }
  for (const char* name : {"Crew0", "Crew1"}) {
    EnemyController* e = Guard(name);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->gameObject().activeInHierarchy()) << name << " jumped off";
  }
  // The spawner asked the stage for one zombie from its pool.
  int shown = 0;
  for (const auto& z : gpm->Zombies()) shown += z && z->gameObject().activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  Run(1.0f);
  EXPECT_FALSE(cam->_stillCam) << "the camera is back behind the player";
}

// The cut scene's camera rides over the gate, not through its beam, and fades nothing: the
// player's see-through wedge would take in the truck it is filming.
TEST_F(DepotLevel, TheCutSceneCameraKeepsClearOfTheSceneryAndFadesNothing) {
  ClearTheApproach();
  std::vector<df::MeshRenderer*> scenery;
  engine->world.FindObjectsOfType(scenery);
  IntoTheGate();
  df::Camera* lens = df::Camera::main();
  ASSERT_NE(lens, nullptr);
  float nearest = 1e9f;
  std::string nearestName;
  for (int i = 0; i < 60 * 4 && !player->run; ++i) {
    engine->RunFrame(kDt);
    if (i < 30) continue;  // the lens glides onto the cut scene's camera first
    EXPECT_FALSE(lens->fadeOccluders) << "frame " << i;
    const df::Vec3 eye = lens->transform().position();
    for (df::MeshRenderer* r : scenery) {
      if (!r->enabled() || !r->gameObject().activeInHierarchy() || !r->sharedMesh()) continue;
      if (!r->transform().IsChildOf(gpm->Level()->transform())) continue;
      // Distance from the lens to the piece's box, in metres, measured in the piece's space.
      const glm::mat4& m = r->transform().localToWorldMatrix();
      const glm::vec3 local = glm::vec3(glm::inverse(m) * glm::vec4(eye, 1.0f));
      const df::Bounds& b = r->sharedMesh()->bounds();
      const glm::vec3 outside = glm::max(glm::abs(local - b.center) - b.extents, glm::vec3(0.0f));
      const glm::vec3 scaled(outside.x * glm::length(glm::vec3(m[0])), outside.y * glm::length(glm::vec3(m[1])),
                             outside.z * glm::length(glm::vec3(m[2])));
      const float d = glm::length(scaled);
      if (d < nearest) {
        nearest = d;
        nearestName = r->gameObject().name;
      }
    }
  }
  EXPECT_GT(nearest, 1.0f) << "the lens passes " << nearest << " m from " << nearestName;
}

TEST_F(DepotLevel, TheCageBreaksOnceTheCrewIsDownAndTheSupplyPointOnceTheCageIsEmpty) {
  ClearTheApproach();
  IntoTheGate();
  for (int i = 0; i < 60 * 8 && !player->run; ++i) engine->RunFrame(kDt);
  ASSERT_TRUE(player->run);
  ZombieController* caged[] = {Caged("Caged0"), Caged("Caged1")};
  ASSERT_TRUE(caged[0] && caged[1]);
  EnemyController* crew[] = {Guard("Crew0"), Guard("Crew1")};
  ASSERT_TRUE(crew[0] && crew[1]);
  crew[0]->GetHit(1.0f, crew[0]->transform().position(), false, false, false, true);
  Run(1.0f);
  EXPECT_FALSE(caged[0]->gameObject().activeInHierarchy()) << "not while one of the crew stands";
  crew[1]->GetHit(1.0f, crew[1]->transform().position(), false, false, false, true);
  Run(0.5f);
  EXPECT_TRUE(caged[0]->gameObject().activeInHierarchy());
  EXPECT_TRUE(caged[1]->gameObject().activeInHierarchy());

  df::GameObject* checkpoint = Object("Stage2/StageObjects/Checkpoint");
  df::GameObject* supplies = Object("Stage2/StageObjects/Supplies");
  ASSERT_TRUE(checkpoint && supplies);
  caged[0]->GetHit(true, 0.0f, 1.0f, false, false, true, TargetBodyPart::Head);
  Run(1.0f);
  EXPECT_FALSE(checkpoint->activeInHierarchy()) << "not before the whole cage is down";
  caged[1]->GetHit(true, 0.0f, 1.0f, false, false, true, TargetBodyPart::Head);
  Run(0.5f);
  EXPECT_TRUE(checkpoint->activeInHierarchy());
  EXPECT_TRUE(supplies->activeInHierarchy());
  df::GameObject* watcher = Object("Stage2/StageObjects/CageDown");
  ASSERT_NE(watcher, nullptr);
  EXPECT_FALSE(watcher->activeSelf()) << "the watcher fires once";
  // The checkpoint lies behind the player: its marker points at it from the player.
  CheckPointOffScreenIndicator* pointer = checkpoint->GetComponent<CheckPointOffScreenIndicator>();
  ASSERT_TRUE(pointer && pointer->indicator);
  Place(df::Vec3(0.0f, 0.0f, 62.0f));
  Run(0.5f);
  EXPECT_TRUE(pointer->indicator->gameObject().activeInHierarchy());
  // Walking into it takes the supplies and puts the marker away.
  Place(checkpoint->transform().position());
  Run(0.5f);
  EXPECT_FALSE(checkpoint->activeInHierarchy());
  EXPECT_FALSE(supplies->activeInHierarchy());
  EXPECT_FALSE(pointer->indicator->gameObject().activeInHierarchy());
}

TEST_F(DepotLevel, TheCrushersJawsSmashThePlayer) {
  ClearTheApproach();
  df::GameObject* jaws = Object("Stage2/StageObjects/Crusher/Jaws");
  ASSERT_NE(jaws, nullptr);
  Place(jaws->transform().position() + df::Vec3(0.0f, 0.0f, -2.0f));
  Run(0.3f);
  ASSERT_FALSE(player->_death);
  Place(jaws->transform().position());
  Run(0.5f);
  EXPECT_TRUE(player->_death);
  EXPECT_FLOAT_EQ(player->_ANIMATOR->GetFloat("DeathInd"), 9.0f);
  EXPECT_TRUE(player->_ANIMATOR->GetBool("Death"));
}

}  // namespace
}  // namespace leveltest
