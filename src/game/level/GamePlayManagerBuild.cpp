// Building the level: sun, fog and weather by the level's atmosphere, each stage's
// set-up, and the characters of the stages created hidden under their stage objects.
#include "game/core/SceneryTextures.h"
#include "game/level/GamePlayManager.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/audio/PlaySound.h"
#include "game/audio/Vibrate.h"
#include "game/camera/CameraSetup.h"
#include "game/camera/ShakeCamera.h"
#include "game/core/GlobalVars.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/hud/CheckPointOffScreenIndicator.h"
#include "game/level/AmmoSetup.h"
#include "game/level/CutSceneScript.h"
#include "game/level/EventingScript.h"
#include "game/level/GamePlayHelpers.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnEnemySetup.h"
#include "game/level/SpawnZombieSetup.h"
#include "game/level/StageSetup.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/GrenadePick.h"
#include "game/player/PlayerSetup.h"
#include "game/zombies/ZombieController.h"

using namespace gameplay;

// Turns the level's atmosphere into sun, ambient light, fog and colour grade, and writes them to
// the light, the render settings and the camera. globalVars, its gameConfig and _levelManager must
// be set beforehand; a missing light, render settings or camera only skips its own part.
void GamePlayManager::SetupAtmosphere() {
  GlobalVars& g = *globalVars;
  const GameConfig& config = *g.gameConfig;
  df::World& world = df::TheWorld();

  // The sun is found by name; a level may nest it anywhere.
  sun.Reset();
  if (df::GameObject* go = world.Find("Sun")) sun = go->GetComponent<df::Light>();
  if (!sun) {
    std::vector<df::Light*> lights;
    world.FindObjectsOfType<df::Light>(lights);
    for (df::Light* l : lights) {
      if (l->gameObject().name == "Sun") {
        sun = l;
        break;
      }
    }
  }

  // These defaults hold wherever a case sets nothing: shadowStrength stays 1.0 for Day and Night,
  // while Cloudy lowers it to 0.6 and Winter to 0.8.
  df::Color sunColor, ambient, fog;
  const df::AssetRef<df::ColorGrade>* grade = nullptr;
  float shadowStrength = 1.0f;
  const LevelManager& lm = *_levelManager;
  switch (lm.atmosphere) {
    case Atmosphere::Day:
      sunColor = config.sunDayColor;
      ambient = config.environmentDayColor;
      fog = config.fogDayColor;
      grade = &config.dayGrade;
      break;
    case Atmosphere::Cloudy:
      sunColor = config.sunCloudyColor;
      shadowStrength = 0.6f;
      ambient = config.environmentCloudyColor;
      fog = config.fogCloudyColor;
      grade = &config.cloudyGrade;
      break;
    case Atmosphere::Night:
      sunColor = config.sunNightColor;
      ambient = config.environmentNightColor;
      fog = config.fogNightColor;
      grade = &config.nightGrade;
      break;
    case Atmosphere::Winter:
      sunColor = config.sunSnowColor;
      shadowStrength = 0.8f;
      ambient = config.environmentSnowColor;
      fog = config.fogSnowColor;
      grade = &config.snowGrade;
      SetSceneryTextures(config, 1);
      break;
  }
  if (df::Light* light = sun.Get()) {
    light->color = sunColor;
    light->shadowStrength = shadowStrength;
  }
  if (df::RenderSettings* rs = df::RenderSettings::Current()) {
    rs->ambientLight = ambient;
    rs->fogColor = fog;
    // Both the pointer and the asset it names can be empty. A default grade is then written, so a
    // grade set earlier does not linger.
    rs->colorGrade = grade && *grade ? **grade : df::ColorGrade{};
    if (sun) rs->sun = sun;
  }
  // The sky is the fog: the camera clears to the same colour.
  df::Camera* cam = df::Camera::main();
  if (!cam) cam = df::Camera::Rendering();
  if (cam) cam->backgroundColor = fog;
}

// Spawns the weather effect and starts its ambient sound. _makeNoise must be filled before this
// runs, or the ambience is silently skipped.
void GamePlayManager::SetupWeather() {
  auto play = [this](SoundId id) {
    if (_makeNoise) _makeNoise->PlaySFX(id, 1.0f);
  };
  switch (_levelManager->weather) {
    case Weather::Snow:
      // Snow is kept in rain as well, so Rain() returns whichever weather effect was spawned; for
      // Beauty nothing is.
      rain = Spawn("Snow");
      play(SoundId::SnowAmbience);
      break;
    case Weather::RainAndThunder:
      rain = Spawn("Rain");
      play(SoundId::RainAmbience);
      StartCoroutine(Thunder());
      break;
    case Weather::Rain:
      rain = Spawn("Rain");
      play(SoundId::RainAmbience);
      break;
    case Weather::Beauty:
      break;
  }
}

// The smallest bound drawn is 1, so the test at i = 0 passes and there is at least one flicker; at
// i = 1 a draw of 1 ends the loop. Play goes on during the waits, so each reference is tested
// again before use.
df::Routine GamePlayManager::Thunder() {
  df::Random& random = df::Engine::Current().random;
  // The bound is drawn anew at every test, as a storm flickers unevenly.
  for (int i = 0; i < random.Range(1, 4); ++i) {
    if (sun) sun->intensity = static_cast<float>(random.Range(4, 8));
    co_await df::WaitSeconds(random.Range(0.05f, 0.3f));
    if (sun) sun->intensity = 1.5f;
    co_await df::WaitSeconds(random.Range(0.05f, 0.3f));
  }
  // The thunder follows the last flash by 0.25 to 1.0 seconds: the flicker's closing wait of 0.05
  // to 0.3 plus this one of 0.2 to 0.7.
  co_await df::WaitSeconds(random.Range(0.2f, 0.7f));
  if (_makeNoise) _makeNoise->PlaySFX(SoundId::Thunder, 1.0f);
  if (globalVars && globalVars->vibrationController) globalVars->vibrationController->Vibrate(0.5f, 0.05f);
  co_await df::WaitSeconds(random.Range(15.0f, 22.0f));
  // A fresh routine takes over and this one ends. The shortest cycle is 0.05 + 0.05 + 0.2 + 15 =
  // 15.3 seconds, so storms do not pile up.
  StartCoroutine(Thunder());
}

// Gathers what the set-up components under a stage's root say into its Stage record, then sets up
// the scripts found there. index is not checked and must lie within stages. LoadZombies and
// LoadEnemies read the record, so they have to run afterwards.
void GamePlayManager::BuildStage(int index, df::GameObject& root) {
  Stage& s = _levelManager->stages[static_cast<size_t>(index)];
  // Starting from an empty record keeps out anything from an earlier build. It also drops the
  // spawn lists, so a rebuilt stage needs its characters loaded again.
  s = Stage{};
  GlobalVars& g = *globalVars;

  // The leading :: picks the component type; inside this class the bare name means the StageSetup
  // method.
  if (auto* ss = root.GetComponentInChildren<::StageSetup>()) {
    s.musicType = ss->musicType;
    s.nextStageTrigger = ss->nextStageTrigger;
    s.stageObjects = ss->stageObjects;
    s.eventing = ss->eventing;
    s.spawnZombieDiedEvent = ss->spawnZombiesDiedEvent;
    s.spawnEnemyDiedEvent = ss->spawnEnemiesDiedEvent;
  }
  if (auto* cs = root.GetComponentInChildren<CameraSetup>()) s.cameraSetup = cs->camSetup;
  if (auto* ps = root.GetComponentInChildren<PlayerSetup>()) {
    if (!ps->playerPosition) ps->playerPosition = &ps->gameObject();
    s.playerPosition = ps->playerPosition;
    s.dontUsePlayerPosition = ps->dontUsePlayerPosition;
    s.enemyTargetSeeRange = ps->enemyTargetSeeRange;
    s.zombieTargetSeeRange = ps->zombieTargetSeeRange;
    s.overWriteShootRange = ps->overWriteShootRange;
  }
  if (auto* as = root.GetComponentInChildren<AmmoSetup>()) {
    // Zero counts as not filled in, so a stage cannot ask for no magazines this way.
    if (as->ammoMagazine == 0.0f) as->ammoMagazine = AmmoSetup::kDefaultMagazines;
    s.preSpawnAmmoPoint = as->preSpawnAmmoPoint;
    s.ammoMagazineCount = as->ammoMagazine;
    s.ammoSpawnPointsHolder = &as->gameObject();
  }

  std::vector<StaticEnemySetup*> enemies;
  ComponentsIn(root, enemies);
  for (StaticEnemySetup* e : enemies) {
    if (!e->staticEnemy.position) e->staticEnemy.position = &e->gameObject();
    // The list refers to the setup components and does not copy them, so LoadEnemies later writes
    // enemyGO and enemyController into the component's own record.
    s.staticEnemies.emplace_back(e);
  }
  std::vector<HeavyWeapon*> heavy;
  ComponentsIn(root, heavy);
  for (HeavyWeapon* h : heavy) s.heavyWeapons.emplace_back(h);
  std::vector<StaticZombieSetup*> zombies;
  ComponentsIn(root, zombies);
  for (StaticZombieSetup* z : zombies) {
    if (!z->staticZombie.position) z->staticZombie.position = &z->gameObject();
    s.staticZombies.emplace_back(z);
  }

  std::vector<CutSceneScript*> cutScenes;
  ComponentsIn(root, cutScenes);
  for (CutSceneScript* c : cutScenes) c->SetupCS(this);
  std::vector<PlaySound*> sounds;
  ComponentsIn(root, sounds);
  for (PlaySound* p : sounds) p->SetupP(_makeNoise.Get());
  std::vector<Vibrate*> vibrates;
  ComponentsIn(root, vibrates);
  for (Vibrate* v : vibrates) v->SetupV(g.vibrationController.Get());
  std::vector<ShakeCamera*> shakes;
  ComponentsIn(root, shakes);
  for (ShakeCamera* sc : shakes) sc->SetupSC();
  std::vector<CheckPointOffScreenIndicator*> checkpoints;
  ComponentsIn(root, checkpoints);
  for (CheckPointOffScreenIndicator* c : checkpoints) c->Setup(this);
  if (auto* pick = root.GetComponentInChildren<GrenadePick>()) {
    // Passes true only with fewer than two grenades and playerHasGrenade set: a count of 1 can
    // give true, a count of 2 gives false.
    pick->ActivateDeactivate(g.gameData->grenadeCount < 2 && _levelManager->playerHasGrenade);
  }
  std::vector<CoverPoint*> covers;
  ComponentsIn(root, covers);
  for (CoverPoint* c : covers) c->Setup();
  std::vector<EventingScript*> events;
  ComponentsIn(root, events);
  for (EventingScript* e : events) e->SetupE(this);
  Hide(s.nextStageTrigger);
  // These three are set up by reference, as they need not lie under root. One that does may
  // already have gone through the loop above, so SetupE must bear a second call.
  if (s.eventing) s.eventing->SetupE(this);
  if (s.spawnZombieDiedEvent) s.spawnZombieDiedEvent->SetupE(this);
  if (s.spawnEnemyDiedEvent) s.spawnEnemyDiedEvent->SetupE(this);
}

// Creates the zombies of all stages switched off: one for each static setup, then zombieSpawnCount
// more where a stage has a spawn pool. They are parented to the stage's objects, so they show and
// hide with them.
void GamePlayManager::LoadZombies() {
  int created = 0;
  for (Stage& s : _levelManager->stages) {
    df::Transform* parent = s.stageObjects ? &s.stageObjects->transform() : nullptr;
    for (const auto& setup : s.staticZombies) {
      if (!setup) continue;
      StaticZombie& rec = setup->staticZombie;
      df::GameObject* go = Spawn(rec.fatBoss ? "ZombieFats" : "Zombie");
      // A failed spawn costs only this setup. The pool loop below stops at its first failure
      // instead, since each turn asks for the same object.
      if (!go) continue;
      rec.zombieGO = go;
      if (parent) go->transform().SetParent(parent);
      go->SetActive(false);
      rec.zombieController = go->GetComponentInChildren<ZombieController>(true);
      ++created;
    }
    // The pool is looked for under stageObjects, not the stage's root, so a stage without
    // stageObjects gets none.
    SpawnZombieSetup* pool = s.stageObjects ? s.stageObjects->GetComponentInChildren<SpawnZombieSetup>() : nullptr;
    if (!pool) continue;
    s.zombieSpawnCount = pool->zombieSpawnCount;
    s.zombieBehaviour = pool->zombieBehaviour;
    s.ignoreMaxZombieInScene = pool->ignoreMaxZombieInScene;
    s.overwriteMaxZombieInScene = pool->overwriteMaxZombieInScene;
    s.dontSpawnWhenDie = pool->dontSpawnWhenDie;
    s.spawnOutOffScreen = pool->spawnOutOffScreen;
    s.zombieSpawnPointsHolder = &pool->gameObject();
    for (int i = 0; i < s.zombieSpawnCount; ++i) {
      df::GameObject* go = Spawn("Zombie");
      if (!go) break;
      if (parent) go->transform().SetParent(parent);
      go->SetActive(false);
      s.spawnZombies.emplace_back(go);
      ++created;
    }
  }
  // Static and pooled zombies both count. With none created the effects are not needed and are not
  // made.
  if (created < 1) return;
  if (df::GameObject* blood = Spawn("ZombieBloodParticle")) {
    blood->transform().SetParent(&transform(), true);
    blood->SetActive(false);
    _zombieBloodFX = blood;
  }
  _zombieBlowFXs.clear();
  // One burst per zombie, up to kMaxZombieBlowFXs: 4 zombies get 4, 25 get 10.
  const int poolSize = df::math::Clamp(created, 1, kMaxZombieBlowFXs);
  for (int i = 0; i < poolSize; ++i) {
    df::GameObject* fx = Spawn("ZombieBlowParticle");
    if (!fx) break;
    fx->SetActive(false);
    _zombieBlowFXs.emplace_back(fx);
  }
  _zombieBlowFxIndex = 0;
}

// Works as LoadZombies does, static enemies first and then the stage's pool. A flag replaces the
// count, because a single blood effect is made however many enemies there are.
void GamePlayManager::LoadEnemies() {
  bool any = false;
  for (Stage& s : _levelManager->stages) {
    df::Transform* parent = s.stageObjects ? &s.stageObjects->transform() : nullptr;
    for (const auto& setup : s.staticEnemies) {
      if (!setup) continue;
      StaticEnemy& rec = setup->staticEnemy;
      df::GameObject* go = Spawn("Enemy");
      if (!go) continue;
      rec.enemyGO = go;
      if (parent) go->transform().SetParent(parent);
      go->SetActive(false);
      rec.enemyController = go->GetComponentInChildren<EnemyController>(true);
      any = true;
    }
    SpawnEnemySetup* pool = s.stageObjects ? s.stageObjects->GetComponentInChildren<SpawnEnemySetup>() : nullptr;
    if (!pool) continue;
    s.enemiesHasGrenade = pool->enemiesHasGrenade;
    s.enemySpawnCount = pool->enemySpawnCount;
    s.enemySkinTypes = pool->spawnEnemySkinTypes;
    s.preferedEnemySkinIndexes = pool->preferedSkinIndexes;
    s.enemySpawnPointsHolder = &pool->gameObject();
    for (int i = 0; i < s.enemySpawnCount; ++i) {
      df::GameObject* go = Spawn("Enemy");
      if (!go) break;
      if (parent) go->transform().SetParent(parent);
      go->SetActive(false);
      s.spawnEnemies.emplace_back(go);
      any = true;
    }
  }
  if (!any) return;
  if (df::GameObject* blood = Spawn("BloodParticle")) {
    blood->SetActive(false);
    _enemyBloodFX = blood;
  }
}
