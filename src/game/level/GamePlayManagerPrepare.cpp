// What the fight will need is made while the level loads, so that the first kill, the first
// severed limb or the first timeline of a stage finds it ready and a frame of play allocates
// nothing.
#include <algorithm>
#include <vector>

#include "engine/anim/TimelinePlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/RoutineFrames.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/EnemyController.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/props/EnvironmentObject.h"
#include "game/zombies/ZombieController.h"

namespace {

// Routines a fight keeps going at once (every character's fire, hit and death routines, the
// camera's shakes, the stage's spawns), and the size of the largest frame among them.
constexpr std::size_t kRoutineFramesPerSize = 48;
constexpr std::size_t kLargestRoutineFrame = 1024;
// Objects parented under another during play: look-at points, weapons, effects.
constexpr std::size_t kSpareChildren = 2;
constexpr std::size_t kSpareRoots = 64;

void ReserveChildren(df::Transform& t) {
  t.ReserveChildren(t.children().size() + kSpareChildren);
  for (df::Transform* c : t.children()) ReserveChildren(*c);
}

}  // namespace

void GamePlayManager::PrepareForPlay() {
  df::Engine& engine = df::Engine::Current();
  df::World& world = engine.world;

  std::vector<EnemyController*> enemies;
  std::vector<ZombieController*> zombies;
  world.FindObjectsOfType(enemies, true);
  world.FindObjectsOfType(zombies, true);
  // Every character may be listed, or dead, before the level ends.
  _allEnemies.reserve(enemies.size());
  _deathEnemies.reserve(enemies.size());
  _allZombies.reserve(zombies.size());
  constexpr std::size_t kUsualWayPoints = 16;
  for (EnemyController* e : enemies) {
    e->_zombies.reserve(zombies.size());
    e->_wayPoints.reserve(kUsualWayPoints);
  }
  // Each stage's set-up refills these from its own content: room for the largest stage, or
  // for the whole level where a list gathers across stages.
  _stageTargets.reserve(enemies.size() + zombies.size());
  std::vector<EnvironmentObject*> props;
  world.FindObjectsOfType(props, true);
  _propScratch.reserve(props.size());
  _allRigidEnvironments.reserve(props.size());
  std::vector<CoverPoint*> covers;
  world.FindObjectsOfType(covers, true);
  std::size_t coverSpots = 0;
  for (const CoverPoint* c : covers) coverSpots += c->_coverPositions.size();
  coverPoses.reserve(coverSpots);
  std::size_t weapons = 0, ammoPoints = 0, zombiePoints = 0, enemyPoints = 0;
  auto childCount = [](const df::Ref<df::GameObject>& holder) {
    return holder ? holder->transform().children().size() : std::size_t{0};
  };
  if (LevelManager* lm = _levelManager.Get())
    for (const Stage& s : lm->stages) {
      weapons = std::max(weapons, s.heavyWeapons.size());
      ammoPoints = std::max(ammoPoints, childCount(s.ammoSpawnPointsHolder));
      zombiePoints = std::max(zombiePoints, childCount(s.zombieSpawnPointsHolder));
      enemyPoints = std::max(enemyPoints, childCount(s.enemySpawnPointsHolder));
    }
  heavyWeapons.reserve(weapons);
  _ammoSpawnPoints.reserve(ammoPoints);
  _ammoShown.reserve(ammoPoints);
  _ammoFar.reserve(ammoPoints);
  _zombieSpawnPoints.reserve(zombiePoints);
  _zombieSpawnScratch.reserve(zombiePoints);
  _enemySpawnPoints.reserve(enemyPoints);
  if (PlayerController* p = _playerController.Get()) p->ReserveTargets(enemies.size(), zombies.size());
  for (Grenade* g : {_playerGrenade.Get(), _enemyGrenade.Get()})
    if (g) g->ReserveTargets(enemies.size(), zombies.size());

  // Hidden limbs, ragdoll parts and pooled characters get their physics made now, switched off.
  if (df::PhysicsSystem* physics = df::PhysicsSystem::For(world)) {
    std::vector<df::Rigidbody*> bodies;
    world.FindObjectsOfType(bodies, true);
    for (df::Rigidbody* b : bodies)
      if (!b->gameObject().activeInHierarchy()) physics->Prepare(*b);
    std::vector<df::Collider*> colliders;
    world.FindObjectsOfType(colliders, true);
    for (df::Collider* c : colliders)
      if (!c->gameObject().activeInHierarchy() || !c->enabled()) physics->Prepare(*c);
  }

  // Timelines of stages not yet shown are read now, not when their stage wakes them.
  std::vector<df::TimelinePlayer*> timelines;
  world.FindObjectsOfType(timelines, true);
  for (df::TimelinePlayer* t : timelines) t->ResolveAsset();

  df::routine_frames::Reserve(kRoutineFramesPerSize, kLargestRoutineFrame);
  df::ReserveBulletMemory();

  for (df::Scene* scene : {&world.activeScene(), &world.persistentScene()}) {
    scene->roots.reserve(scene->roots.size() + kSpareRoots);
    for (df::GameObject* root : scene->roots) ReserveChildren(root->transform());
  }
  // Every enemy's look-at point may hang under the player, or under the zombie it aims at.
  auto roomForLookAts = [&](df::Transform& t) { t.ReserveChildren(t.children().size() + enemies.size()); };
  if (PlayerController* p = _playerController.Get()) roomForLookAts(p->transform());
  for (ZombieController* z : zombies) roomForLookAts(z->transform());
}
