// The stage flow: setting up a stage, opening the way on when it is cleared, the
// characters spawned while it is fought, and the ammunition pick-up placed for the player.
#include "game/level/GamePlayManager.h"

#include <algorithm>

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/PlaySound.h"
#include "game/audio/Vibrate.h"
#include "game/audio/VibrationController.h"
#include "game/camera/CamFollow.h"
#include "game/camera/CamShake.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/camera/CameraSetup.h"
#include "game/camera/ShakeCamera.h"
#include "game/core/Black.h"
#include "game/core/GlobalVars.h"
#include "game/core/QualitySettings.h"
#include "game/core/SceneryTextures.h"
#include "game/core/Utilitiess.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemySkin.h"
#include "game/enemies/EnemyVoices.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/hud/AmmoOffScreenIndicator.h"
#include "game/hud/CheckPointOffScreenIndicator.h"
#include "game/hud/EnemyGrenadeIndicator.h"
#include "game/hud/GameUIManager.h"
#include "game/level/AmmoSetup.h"
#include "game/level/CutSceneScript.h"
#include "game/level/EventingScript.h"
#include "game/level/GamePlayHelpers.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelNavMesh.h"
#include "game/level/SpawnEnemySetup.h"
#include "game/level/SpawnZombieSetup.h"
#include "game/level/StageSetup.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/Grenade.h"
#include "game/player/GrenadePick.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSetup.h"
#include "game/player/PlayerVoice.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/props/EnvironmentObject.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/RewardGate.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieSpawner.h"

using namespace gameplay;

// Prepares the stage at stageIndex, or completes the level once that index has run past the last
// stage; ActivateNextStageTrigger moves it on when a stage is cleared. The order matters: ground
// height and player first, then the pick-up and the scenery, and last the zombies and enemies,
// whose objects fill _stageTargets. With loadStage set, the player is moved to the stage's start
// even if the stage asks to leave them where they are.
void GamePlayManager::StageSetup(bool loadStage) {
  // Once the level has ended (a game over) nothing moves on behind the panel.
  if (levelFinished) return;
  _thereIsNoise = false;
  _stageCleared = false;
  LevelManager* lm = _levelManager.Get();
  GlobalVars* g = globalVars.Get();
  if (!lm || !g) return;
  const int stageCount = static_cast<int>(lm->stages.size());
  if (lm->stageIndex < 0) lm->stageIndex = 0;

  // With three stages, clearing the last one leaves the index at 3, so this call ends the level
  // instead of reading past the list.
  if (lm->stageIndex >= stageCount) {
    UpdateLevelCompletedCoinCount();
    if (_gameUIManager) _gameUIManager->LevelCompleted();
    if (g->vibrationController) g->vibrationController->Vibrate(HapticKind::MediumImpact);
    return;
  }
  Stage& s = lm->stages[static_cast<size_t>(lm->stageIndex)];

  // The stage just left is hidden only now, so clearing it does not take the scenery away while
  // the player still walks to the trigger.
  if (lm->stageIndex > 0) {
    Hide(lm->stages[static_cast<size_t>(lm->stageIndex - 1)].stageObjects);
    if (_makeNoise) _makeNoise->PlaySFX(SoundId::Checkpoint, 1.0f);
  }

  PlayerController* player = _playerController.Get();
  // The ground height always follows the stage, even when the player keeps their place.
  if (player && s.playerPosition) player->groundYPos = s.playerPosition->transform().position().y;
  // An override of zero or less counts as not set and gives the range 10.
  shootRange = s.overWriteShootRange > 0.0f ? s.overWriteShootRange : 10.0f;
  if (player && s.playerPosition && (!s.dontUsePlayerPosition || loadStage)) {
    const df::Transform& at = s.playerPosition->transform();
    player->transform().SetPositionAndRotation(at.position(), at.rotation());
  }

  if (CamFollow* cam = _camFollow.Get()) {
    cam->SetCamControlValues(s.cameraSetup);
    cam->_defaultCamSetup = s.cameraSetup;
  }

  // Without a holder the earlier points stay in the list, but SpawnAmmo does nothing in such a
  // stage.
  if (s.ammoSpawnPointsHolder) {
    _ammoSpawnPoints.clear();
    for (df::Transform* child : s.ammoSpawnPointsHolder->transform().children()) {
      _ammoSpawnPoints.emplace_back(&child->gameObject());
    }
  }

  // One pick-up serves every stage, so one still lying about is put away first. ActivateAmmo takes
  // its height from groundYPos, which is why the player's ground had to be set above.
  if (_ammo && _ammo->activeSelf()) _ammo->SetActive(false);
  if (s.preSpawnAmmoPoint) ActivateAmmo(s.preSpawnAmmoPoint->transform().position());

  // Emptied before the stage's objects are shown and its props set up, so that anything
  // registering itself on the way is not wiped again.
  coverPoses.clear();
  _allRigidEnvironments.clear();
  if (s.stageObjects) s.stageObjects->SetActive(true);
  if (df::GameObject* root = lm->levelStages[static_cast<size_t>(lm->stageIndex)].Get()) {
    std::vector<EnvironmentObject*>& props = _propScratch;
    props.clear();
    ComponentsIn(*root, props);
    for (EnvironmentObject* p : props) p->Setup();
  }

  heavyWeapons = s.heavyWeapons;
  // activeZombies and activeEnemies are not reset along with these lists: a survivor of an earlier
  // stage stays counted, and CheckStageEnd allows for that.
  _stageTargets.clear();
  _allZombies.clear();

  df::Random& random = df::Engine::Current().random;
  const DifficultySetup& difficulty = CurrentDifficulty(*g);

  for (const auto& setup : s.staticZombies) {
    if (!setup) continue;
    StaticZombie& z = setup->staticZombie;
    ZombieController* c = z.zombieController.Get();
    // An incomplete entry is passed over before it becomes a target, because a target that cannot
    // die would keep the stage from ending.
    if (!c || !z.zombieGO) continue;
    c->boss = z.boss;
    c->fatBoss = z.fatBoss;
    c->zombieBehaviour = z.zombieBehaviour;
    c->dontStartMusic = z.dontStartMusic;
    c->_lives = z.lives;
    c->_targetSeeRange = z.targetSeeRange;
    c->_spawnEnemyType = z.spawnEnemyType;
    c->_eventingScripts = z.eventingScripts;
    if (z.position) c->_groundYPos = z.position->transform().position().y;
    float h = random.Range(difficulty.zombieMinHealth, difficulty.zombieMaxHealth);
    // The two factors multiply: a roll of 100 becomes 500 for a boss, 120 for a fat boss and 600
    // with both flags set.
    if (z.boss) h *= 5.0f;
    if (z.fatBoss) h *= 1.2f;
    c->_health = h;
    c->_healthStarted = h;
    c->SetZombieSkin();
    if (z.position) {
      const df::Transform& at = z.position->transform();
      z.zombieGO->transform().SetPositionAndRotation(at.position(), at.rotation());
    }
    // A zombie that starts hidden is left out of the active count but still becomes a target
    // below, so the stage cannot end without it.
    if (!z.deactiveOnStart) {
      z.zombieGO->SetActive(true);
      activeZombies += 1;
    }
    _stageTargets.push_back(z.zombieGO);
  }

  spawnedZombieKilledCount = 0;
  // The size is taken now because spawnZombies shrinks with each spawn; SpawnZombiesDiedCheck
  // later compares the kills with this starting number.
  spawnZombieCount = static_cast<int>(s.spawnZombies.size());
  // A stage without a holder keeps the points of the stage before, and its spawns will use them.
  // The enemy points further down follow the same rule.
  if (s.zombieSpawnPointsHolder) {
    _zombieSpawnPoints.clear();
    for (df::Transform* child : s.zombieSpawnPointsHolder->transform().children()) {
      _zombieSpawnPoints.push_back(child->position());
    }
  }
  // Spawns count as targets while they are still hidden, so killing everyone in view does not
  // clear the stage while some are waiting.
  for (const auto& go : s.spawnZombies) _stageTargets.push_back(go);

  _allEnemies.clear();
  for (const auto& setup : s.staticEnemies) {
    if (!setup) continue;
    StaticEnemy& e = setup->staticEnemy;
    EnemyController* c = e.enemyController.Get();
    if (!c || !e.enemyGO) continue;
    if (e.maximizeTargetSeeRange) c->_targetSeeRange = 100.0f;
    c->_pasif = e.passive;
    c->_noGrenade = e.noGrenade;
    // A positive range from the stage wins over the maximised one: with the flag set and a range
    // of 30 the enemy gets 30. With neither, the controller keeps its own value.
    if (e.targetSeeRange > 0.0f) c->_targetSeeRange = e.targetSeeRange;
    c->_preDefinedCoverPoint = e.preDefinedCoverPoint;
    c->_angleSee = e.angleSee;
    for (const auto& wp : e.wayPoints) c->_wayPoints.push_back(wp);
    c->randomWayPoints = e.randomWayPoints;
    c->dontActivateStealthMusicWhenSeeDeadEnemy = e.dontActivateStealthMusicWhenSeeDeadEnemy;
    if (e.position) c->_groundYPos = e.position->transform().position().y;
    c->_health = random.Range(difficulty.enemyMinHealth, difficulty.enemyMaxHealth);
    c->_spawnEnemyType = e.spawnEnemyType;
    c->_eventingScripts = e.eventingScripts;
    if (e.position) {
      const df::Transform& at = e.position->transform();
      e.enemyGO->transform().SetPositionAndRotation(at.position(), at.rotation());
    }
    const bool shown = !e.deactiveOnStart;
    if (shown) {
      e.enemyGO->SetActive(true);
      activeEnemies += 1;
    }
    if (EnemySkin* skin = e.enemyGO->GetComponentInChildren<EnemySkin>(true)) {
      skin->enemySkinType = e.enemyType;
      skin->preferedSkinIndexes = e.preferedSkinIndexes;
    }
    _stageTargets.push_back(e.enemyGO);
    // Setup comes last, when position, health and skin choice are in place. A hidden enemy gets
    // its values here but not this call.
    if (shown) c->Setup();
  }

  spawnedEnemyKilledCount = 0;
  spawnEnemyCount = static_cast<int>(s.spawnEnemies.size());
  if (s.enemySpawnPointsHolder) {
    _enemySpawnPoints.clear();
    for (df::Transform* child : s.enemySpawnPointsHolder->transform().children()) {
      _enemySpawnPoints.push_back(child->position());
    }
  }
  for (const auto& go : s.spawnEnemies) _stageTargets.push_back(go);

  // Nothing to fight here: the way on opens at once.
  if (_stageTargets.empty()) ActivateNextStageTrigger();
}

void GamePlayManager::UpdatePlayerStats() {
  if (_gameUIManager) _gameUIManager->UpdatePlayerStats();
}

// Must run before ActivateNextStageTrigger, which advances stageIndex and so makes CurrentStage
// return the following stage.
void GamePlayManager::CheckStageEventing() {
  if (Stage* s = CurrentStage(); s && s->eventing) s->eventing->ExecuteEvents();
}

// Opens the way out of the current stage, ends its music and advances stageIndex at once. The next
// stage is not prepared here: that waits for StageSetup. A stage without a trigger object still
// advances.
void GamePlayManager::ActivateNextStageTrigger() {
  LevelManager* lm = _levelManager.Get();
  Stage* s = CurrentStage();
  if (!lm || !s) return;
  if (df::GameObject* trigger = s->nextStageTrigger.Get()) {
    trigger->SetActive(true);
    df::Transform& t = trigger->transform();
    // The first two children are alternatives: child 0 is shown on the last stage and child 1 on
    // the others. Both are hidden first so that they never appear together; further children are
    // left alone.
    for (int i = 0; i < 2 && i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(false);
    // Of three stages, index 2 is the last, since 3 equals 2 + 1.
    const bool last = static_cast<int>(lm->stages.size()) == lm->stageIndex + 1;
    if (last) {
      if (_gameUIManager) _gameUIManager->ShowOutOfAmmo(false);
      if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(true);
    } else if (t.childCount() > 1) {
      t.GetChild(1)->gameObject().SetActive(true);
    }
  } else if (static_cast<int>(lm->stages.size()) == lm->stageIndex + 1 && _gameUIManager) {
    _gameUIManager->ShowOutOfAmmo(false);
  }
  // Cleared so that StartMusic can play again in the next stage.
  musicStart = false;
  if (_giveMeTheMusic) EndTheMusic(*_giveMeTheMusic);
  // From here on, routines still waiting with the old index see that the stage has changed and
  // back out. The s pointer above refers to the stage just finished.
  lm->stageIndex += 1;
  _stageCleared = true;
}

// Moves the single pick-up to a point and shows it, or leaves it as it was when the player is
// dead, holds a melee weapon or has _weaponPicked set.
void GamePlayManager::ActivateAmmo(const df::Vec3& pos) {
  PlayerController* player = _playerController.Get();
  if (!_ammo || !player) return;
  if (Shooting* shooting = player->_shooting.Get()) {
    if (shooting->_weaponPicked) return;
    if (shooting->_currentWeapon && shooting->_currentWeapon->melee) return;
  }
  if (player->_death) return;
  // Only x and z come from the point. The height follows the player's ground, so with groundYPos
  // at 2 the pick-up sits at 2.5 whatever the point's own height.
  _ammo->transform().SetPosition(df::Vec3(pos.x, player->groundYPos + 0.5f, pos.z));
  _ammo->SetActive(true);
}


// Decides what follows a death. With no targets left it opens the way on; otherwise it works out
// which kind may come out and how many, then starts one spawn routine for each.
void GamePlayManager::CheckStageEnd(SpawnEnemyType spawnEnemyType, bool forceSpawnOne) {
  if (levelFinished) return;
  if (_stageTargets.empty()) {
    // A late death (a body still falling, a spawn that came in as the stage emptied) must
    // not open the way a second time: that moved past the next stage before it was set up.
    if (_stageCleared) return;
    CheckStageEventing();
    ActivateNextStageTrigger();
    return;
  }
  Stage* s = CurrentStage();
  GlobalVars* g = globalVars.Get();
  if (!s || !g || !g->gameConfig) return;
  const DifficultySetup& d = CurrentDifficulty(*g);

  enum class Case { None, Zombie, Enemy } which = Case::None;
  switch (spawnEnemyType) {
    case SpawnEnemyType::zombie:
      which = Case::Zombie;
      break;
    case SpawnEnemyType::enemy:
      which = Case::Enemy;
      break;
    case SpawnEnemyType::none:
      // Only the last one standing asks for company, zombies first.
      if (activeZombies + activeEnemies == 0) {
        if (!s->spawnZombies.empty()) {
          which = Case::Zombie;
        } else if (!s->spawnEnemies.empty()) {
          which = Case::Enemy;
        }
      }
      break;
    // Chooses nothing here, yet the fallback below can still bring one out, since it leaves aside
    // only "none".
    case SpawnEnemyType::noSpawn:
      break;
  }

  int n = 0;
  if (which == Case::Zombie) {
    int b;
    // The first rule that applies wins. An override of 4 with 3 active leaves room for 1, and
    // forceSpawnOne is then not looked at; it matters only when the stage has neither an override
    // nor the ignore flag.
    if (s->overwriteMaxZombieInScene >= 1) {
      b = s->overwriteMaxZombieInScene - activeZombies;
    } else if (s->ignoreMaxZombieInScene) {
      b = 2;
    } else if (forceSpawnOne) {
      b = 1;
    } else {
      b = d.maximumZombieInScene - activeZombies;
    }
    // The room can be zero or negative when the scene is already full, and the clamp below turns
    // that into no spawn.
    n = std::min(static_cast<int>(s->spawnZombies.size()), b);
  } else if (which == Case::Enemy) {
    const int b = forceSpawnOne ? 1 : d.maximumEnemyInScene - activeEnemies;
    n = std::min(static_cast<int>(s->spawnEnemies.size()), b);
  }
  // No target of the stage is left standing, only its hidden spawns, and the death asked
  // for a kind this stage cannot give or the counts still hold a survivor of an earlier
  // stage: one comes out, or the stage could never end. ("none" keeps its own rule: it waits
  // for the last one standing.)
  bool targetShown = false;
  for (const auto& t : _stageTargets) targetShown = targetShown || (t && t->activeInHierarchy());
  // For example, with a limit of 3 and three earlier survivors still counted, the room is 0 and n
  // stays 0; this raises it to 1 if a spawn is waiting.
  if (n <= 0 && !targetShown && spawnEnemyType != SpawnEnemyType::none) {
    if (!s->spawnZombies.empty()) {
      which = Case::Zombie;
      n = 1;
    } else if (!s->spawnEnemies.empty()) {
      which = Case::Enemy;
      n = 1;
    }
  }
  n = df::math::Clamp(n, 0, 2);
  const int stageInd = _levelManager->stageIndex;
  if (n >= 1) {
    // The upper bound is exclusive: n of 2 gives one or two spawns, and n of 1 gives exactly one.
    const int k = df::Engine::Current().random.Range(1, n + 1);
    for (int i = 0; i < k; ++i) {
      // Reserved now, placed by the routine a moment later (or given back).
      if (which == Case::Enemy) {
        // Counted before the routine's wait, so that another death within that half second sees
        // the place as taken and does not overfill the scene.
        activeEnemies += 1;
        SpawnEnemy(stageInd);
      } else {
        activeZombies += 1;
        SpawnZombie(stageInd);
      }
    }
  }
  // These checks look at the counts only after their own delay, when the spawns started above have
  // had time to appear or be given back.
  if (s->spawnZombieDiedEvent) CheckSpawnZombieDiedEvent(stageInd);
  if (s->spawnEnemyDiedEvent) CheckSpawnEnemiesDiedEvent(stageInd);
}

// The stage index travels with the routine, which compares it after waiting to find out whether
// the stage has moved on.
void GamePlayManager::SpawnEnemy(int stageInd) { StartCoroutine(SpawnEnemyRoutine(stageInd)); }
void GamePlayManager::SpawnZombie(int stageInd) { StartCoroutine(SpawnZombieRoutine(stageInd)); }
void GamePlayManager::CheckSpawnEnemiesDiedEvent(int stageInd) { StartCoroutine(SpawnEnemiesDiedCheck(stageInd)); }
void GamePlayManager::CheckSpawnZombieDiedEvent(int stageInd) { StartCoroutine(SpawnZombiesDiedCheck(stageInd)); }

// Brings out the first waiting enemy after up to half a second, so that several spawns do not all
// appear in one frame.
df::Routine GamePlayManager::SpawnEnemyRoutine(int stageInd) {
  df::Random& random = df::Engine::Current().random;
  co_await df::WaitSeconds(random.Range(0.0f, 0.5f));
  Stage* s = CurrentStage();
  // The stage may have changed, or another routine may have taken the last enemy during the wait.
  // The place reserved by CheckStageEnd is then given back, or the count would stay one too high.
  if (!s || _levelManager->stageIndex != stageInd || s->spawnEnemies.empty() || !globalVars) {
    activeEnemies -= 1;
    co_return;
  }
  df::GameObject* e = s->spawnEnemies.front().Get();
  // With no spawn points the enemy appears where it already stands.
  if (e && !_enemySpawnPoints.empty()) {
    const int p = random.Range(0, static_cast<int>(_enemySpawnPoints.size()));
    e->transform().SetPosition(_enemySpawnPoints[static_cast<size_t>(p)]);
  }
  if (e) {
    e->SetActive(true);
    const DifficultySetup& d = CurrentDifficulty(*globalVars);
    EnemyController* c = e->GetComponentInChildren<EnemyController>(true);
    if (c) {
      c->_targetSeeRange = 100.0f;
      // Read after the move, so the ground height is that of the spawn point.
      c->_groundYPos = e->transform().position().y;
      c->_health = random.Range(d.enemyMinHealth, d.enemyMaxHealth);
    }
    if (EnemySkin* skin = e->GetComponentInChildren<EnemySkin>(true); skin && !s->enemySkinTypes.empty()) {
      const int a = random.Range(0, static_cast<int>(s->enemySkinTypes.size()));
      skin->enemySkinType = s->enemySkinTypes[static_cast<size_t>(a)];
      skin->preferedSkinIndexes.clear();
      // Type and preferred indexes share the index a. With three types but two index lists,
      // drawing 2 leaves the preference empty.
      if (!s->preferedEnemySkinIndexes.empty() && a < static_cast<int>(s->preferedEnemySkinIndexes.size())) {
        skin->preferedSkinIndexes = s->preferedEnemySkinIndexes[static_cast<size_t>(a)].preferedSkinIndexes;
      }
    }
    if (c) {
      // Set before Setup, and only for enemies brought out here; those placed by StageSetup do not
      // get the mark.
      c->_spawnedEnemy = true;
      c->Setup();
    }
  }
  // Nothing waits between reading the front and erasing it, so two routines cannot take the same
  // enemy. It remains in _stageTargets, which this does not touch.
  s->spawnEnemies.erase(s->spawnEnemies.begin());
}

// Follows SpawnEnemyRoutine, giving its reservation back in the same cases, but picks the place
// through ZombieSpawnPointFor and makes no Setup call.
df::Routine GamePlayManager::SpawnZombieRoutine(int stageInd) {
  df::Random& random = df::Engine::Current().random;
  co_await df::WaitSeconds(random.Range(0.0f, 0.5f));
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd || s->spawnZombies.empty() || !globalVars) {
    activeZombies -= 1;
    co_return;
  }
  const int p = ZombieSpawnPointFor(*s);
  df::GameObject* z = s->spawnZombies.front().Get();
  if (z) {
    if (p >= 0) z->transform().SetPosition(_zombieSpawnPoints[static_cast<size_t>(p)]);
    z->SetActive(true);
    if (ZombieController* c = z->GetComponentInChildren<ZombieController>(true)) {
      const DifficultySetup& d = CurrentDifficulty(*globalVars);
      c->_targetSeeRange = 100.0f;
      c->_groundYPos = z->transform().position().y;
      float h = random.Range(d.zombieMinHealth, d.zombieMaxHealth);
      c->_health = h;
      if (c->boss) {
        // h itself is scaled, so a zombie that is also a fat boss builds on the raised value: 100
        // becomes 500, then 600, as in StageSetup.
        h *= 5.0f;
        c->_health = c->_healthStarted = h;
      }
      if (c->fatBoss) c->_health = c->_healthStarted = h * 1.2f;
      c->zombieBehaviour = s->zombieBehaviour;
      // CheckStageEnd answers "none" with new spawns only when no character is active any more.
      if (s->dontSpawnWhenDie) c->_spawnEnemyType = SpawnEnemyType::none;
      c->_spawnedZombie = true;
    }
  }
  s->spawnZombies.erase(s->spawnZombies.begin());
}

// Returns an index into _zombieSpawnPoints, or -1 when there are none, and the caller then leaves
// the zombie in place. If the stage wants spawns out of sight, it draws among the unseen points
// and falls back to the one farthest from the player.
int GamePlayManager::ZombieSpawnPointFor(const Stage& stage) {
  const int points = static_cast<int>(_zombieSpawnPoints.size());
  if (points == 0) return -1;
  df::Random& random = df::Engine::Current().random;
  if (!stage.spawnOutOffScreen) return random.Range(0, points);
  // Room for every point is kept from the level's preparation: a spawn allocates nothing.
  std::vector<int>& offScreen = _zombieSpawnScratch;
  offScreen.clear();
  // Without a camera the list stays empty and the choice falls through to the farthest point.
  if (df::Camera* cam = _camFollow ? _camFollow->_camera.Get() : nullptr) {
    const float w = static_cast<float>(cam->pixelWidth());
    const float h = static_cast<float>(cam->pixelHeight());
    for (int i = 0; i < points; ++i) {
      const df::Vec3 sp = cam->WorldToScreenPoint(_zombieSpawnPoints[static_cast<size_t>(i)]);
      // Behind the camera a point projects mirrored into the picture, yet nobody sees it.
      const bool seen = sp.z > 0.0f && sp.x > 0.0f && sp.y > 0.0f && sp.x < w && sp.y < h;
      if (!seen) offScreen.push_back(i);
    }
  }
  if (!offScreen.empty()) return offScreen[static_cast<size_t>(random.Range(0, static_cast<int>(offScreen.size())))];
  // Without a player there is nothing to measure from, so the first point is used.
  int p = 0;
  if (PlayerController* player = _playerController.Get()) {
    // Everything is in view: the farthest point, the lowest index winning ties.
    const df::Vec3 pp = player->transform().position();
    float best = Utilitiess::Distance(_zombieSpawnPoints[0], pp);
    for (int i = 1; i < points; ++i) {
      const float dist = Utilitiess::Distance(_zombieSpawnPoints[static_cast<size_t>(i)], pp);
      if (dist > best) {
        best = dist;
        p = i;
      }
    }
  }
  return p;
}

// Runs the stage's event once its spawned enemies are all dead. The 0.6 second wait outlasts the
// longest spawn delay of 0.5, so a place reserved in the same call has been filled or given back
// by then.
df::Routine GamePlayManager::SpawnEnemiesDiedCheck(int stageInd) {
  co_await df::WaitSeconds(0.6);
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd) co_return;
  // Five spawns at the start need five kills, and no enemy may be active either, including those
  // placed by StageSetup.
  if (spawnedEnemyKilledCount == spawnEnemyCount && activeEnemies == 0 && s->spawnEnemyDiedEvent) {
    s->spawnEnemyDiedEvent->ExecuteEvents();
  }
}

// The zombies' counterpart of SpawnEnemiesDiedCheck, with the same wait and the same two
// conditions on its own counts.
df::Routine GamePlayManager::SpawnZombiesDiedCheck(int stageInd) {
  co_await df::WaitSeconds(0.6);
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd) co_return;
  if (spawnedZombieKilledCount == spawnZombieCount && activeZombies == 0 && s->spawnZombieDiedEvent) {
    s->spawnZombieDiedEvent->ExecuteEvents();
  }
}

// Puts the pick-up close to the player but not right beside them: the nearest point beyond a small
// random distance. Does nothing while the pick-up is already out.
void GamePlayManager::SpawnAmmo() {
  PlayerController* player = _playerController.Get();
  Stage* s = CurrentStage();
  if (!player || player->fpsMode || !s || !s->ammoSpawnPointsHolder || !_ammo) return;
  if (_ammo->activeSelf() || _ammoSpawnPoints.empty()) return;
  // A lone point is used without the distance test or the check that it is shown.
  if (_ammoSpawnPoints.size() == 1) {
    if (_ammoSpawnPoints[0]) ActivateAmmo(_ammoSpawnPoints[0]->transform().position());
    return;
  }
  df::Random& random = df::Engine::Current().random;
  const df::Vec3 pp = player->transform().position();
  std::vector<df::Vec3>& shown = _ammoShown;
  std::vector<df::Vec3>& far = _ammoFar;
  shown.clear();
  far.clear();
  for (const auto& point : _ammoSpawnPoints) {
    if (point && point->activeInHierarchy()) shown.push_back(point->transform().position());
  }
  for (const df::Vec3& a : shown) {
    // The limit is drawn afresh for each point and is 1 or 2. A point 1.5 away passes on a draw of
    // 1 and fails on a draw of 2.
    if (Utilitiess::Distance(a, pp) > static_cast<float>(random.Range(1, 3))) far.push_back(a);
  }
  // With fewer than two points far enough, any shown point may be drawn, even one beside the
  // player. With none shown, no pick-up appears.
  if (far.size() < 2) {
    if (!shown.empty()) ActivateAmmo(shown[static_cast<size_t>(random.Range(0, static_cast<int>(shown.size())))]);
    return;
  }
  // Distances of 3, 5 and 2.5 select the third point; on a tie the earlier one stays.
  size_t best = 0;
  for (size_t i = 1; i < far.size(); ++i) {
    if (Utilitiess::Distance(far[i], pp) < Utilitiess::Distance(far[best], pp)) best = i;
  }
  ActivateAmmo(far[best]);
}

// Starts the current stage's music once; later calls do nothing until ActivateNextStageTrigger
// clears musicStart. The flag is set even when there was nothing to play.
void GamePlayManager::StartMusic() {
  if (musicStart) return;
  Stage* s = CurrentStage();
  if (_giveMeTheMusic && s) {
    _giveMeTheMusic->musicEnd = false;
    _giveMeTheMusic->PlayMusic(s->musicType);
  }
  musicStart = true;
}
