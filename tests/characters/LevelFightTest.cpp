// The shipped first level played headless with the player standing still in the street and a
// noise raised: the first stage's enemies come through cover and rush, the automatic fire
// finds them and they fire back, every gun pointing along its shot. The level's navigation
// mesh is built here from its scenery.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelNavMesh.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponAim.h"

namespace chartest {
namespace {

namespace fs = std::filesystem;

// Degrees between the gun's barrel and the line its shots at `target` fly along.
float BarrelOffShot(const Shooting& s, const df::Transform* target = nullptr) {
  const glm::vec3 barrel = s._currentWeapon->transform().forward();
  const glm::vec3 shot = s.ShotDirection(target);
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(barrel), glm::normalize(shot)), -1.0f, 1.0f)));
}

// The muzzle flash sits at the muzzle, the casings fly from the ejection port.
void ExpectEffectsAtTheGun(const Shooting& s, const std::string& who) {
  const Weapon& w = *s._currentWeapon;
  if (s._muzzleParticlesTransform && w._muzzleParticlePosition) {
    EXPECT_LT(glm::length(s._muzzleParticlesTransform->transform().position() -
                          w._muzzleParticlePosition->transform().position()), 0.15f) << who;
  }
  if (s._bulletParticleTransform && w._bulletParticlePosition) {
    EXPECT_LT(glm::length(s._bulletParticleTransform->transform().position() -
                          w._bulletParticlePosition->transform().position()), 0.15f) << who;
  }
}

TEST(LevelFight, FirstStageFightHappens) {
  const fs::path saveDir = fs::temp_directory_path() / ("dayfall-chars-fight-" + std::to_string(::getpid()));
  fs::remove_all(saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = saveDir;
  o.seed = 5;
  auto engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  auto runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen, nullptr);
  LevelLaunch launch;
  launch.level = 1;
  engine->SetService<LevelLaunch>(&launch);
  std::string loadError;
  engine->scenes.onLoadError = [&](const std::string& e) { loadError = e; };
  engine->scenes.LoadScene("Splash");

  GamePlayManager* gpm = nullptr;
  for (int i = 0; i < 1200 && loadError.empty() && !gpm; ++i) {
    engine->RunFrame(1.0f / 60.0f);
    if (engine->world.activeScene().name == "Level") gpm = engine->world.FindObjectOfType<GamePlayManager>();
  }
  ASSERT_TRUE(loadError.empty()) << loadError;
  ASSERT_NE(gpm, nullptr);
  for (int i = 0; i < 30; ++i) engine->RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(gpm->Level());
  const LevelNavMeshResult nav = BuildLevelNavMesh(gpm->Level()->gameObject());
  ASSERT_TRUE(nav.ok) << nav.detail;
  for (int i = 0; i < 5; ++i) engine->RunFrame(1.0f / 60.0f);
  PlayerController* player = gpm->Player();
  ASSERT_NE(player, nullptr);
  // From the start, and from the first cover, the second barrier stands beyond either side's
  // range, and walls stop shots: the player waits in the street beside the first cover.
  df::Transform* cover = gpm->Level()->transform().Find("Stage1/StageObjects/Cover0");
  ASSERT_NE(cover, nullptr);
  player->transform().SetPosition(cover->position() + df::Vec3(2.5f, 0.0f, 0.0f));
  gpm->PlayerMoved();
  gpm->SetNoise(true);  // the player has fired: everyone in the stage comes
  const int enemiesBefore = static_cast<int>(gpm->Enemies().size());
  std::map<EnemyController*, float> startHealth;
  for (auto& e : gpm->Enemies()) {
    if (e) startHealth[e.Get()] = e->_health;
  }
  int shots = 0;
  int lastLoaded = -1;
  int enemyShots = 0;
  float worstPlayerAim = 0.0f, worstEnemyAim = 0.0f;
  std::map<EnemyController*, int> enemyLoaded;
  for (int i = 0; i < 60 * 40 && !player->_death; ++i) {
    engine->RunFrame(1.0f / 60.0f);
    if (player->_shooting && player->_shooting->_currentWeapon) {
      const int loaded = player->_shooting->_currentWeapon->_loadedBulletCount;
      if (lastLoaded >= 0 && loaded < lastLoaded) {
        shots += lastLoaded - loaded;
        const df::Transform* aimedAt =
            player->_targeted && player->_targetTransform ? &player->_targetTransform->transform() : nullptr;
        worstPlayerAim = std::max(worstPlayerAim, BarrelOffShot(*player->_shooting, aimedAt));
        ExpectEffectsAtTheGun(*player->_shooting, "player");
      }
      lastLoaded = loaded;
    }
    for (auto& e : gpm->Enemies()) {
      Shooting* s = e ? e->GetComponent<Shooting>() : nullptr;
      if (!s || !s->_currentWeapon || !s->_shootRay) continue;
      const int loaded = s->_currentWeapon->_loadedBulletCount;
      auto it = enemyLoaded.find(e.Get());
      if (it != enemyLoaded.end() && loaded < it->second) {
        ++enemyShots;
        worstEnemyAim = std::max(worstEnemyAim, BarrelOffShot(*s));
        // A hit in the same frame jerks the body after the shot left: the flash stays where
        // the muzzle was.
        if (e->_enemyState != EnemyState::Hit && e->_enemyState != EnemyState::Dead) {
          ExpectEffectsAtTheGun(*s, e->gameObject().name);
        }
      }
      enemyLoaded[e.Get()] = loaded;
    }
  }
  EXPECT_NE(player->GetComponent<WeaponAim>(), nullptr);
  EXPECT_GT(enemyShots, 0) << "no enemy fired";
  EXPECT_LT(worstPlayerAim, 4.0f) << "the player's gun points off its shots";
  EXPECT_LT(worstEnemyAim, 4.0f) << "an enemy's gun points off its shots";
  // Everyone heard the noise and came for the player; bullets flew both ways or found a mark.
  EXPECT_GT(enemiesBefore, 0);
  for (auto& e : gpm->Enemies()) {
    if (e) EXPECT_NE(e->_enemyState, EnemyState::Idle) << e->gameObject().name;
  }
  EXPECT_GT(shots, 0) << "the player never fired";
  bool someoneHurt = player->_health < 100.0f || !gpm->DeadEnemies().empty();
  for (auto& e : gpm->Enemies()) {
    if (e && e->_health < startHealth[e.Get()]) someoneHurt = true;
  }
  EXPECT_TRUE(someoneHurt);
  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

}  // namespace
}  // namespace chartest
