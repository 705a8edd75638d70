#include "game/level/GamePlayManager.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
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
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelNavMesh.h"
#include "game/level/SpawnEnemySetup.h"
#include "game/level/SpawnZombieSetup.h"
#include "game/level/StageSetup.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/player/Grenade.h"
#include "game/props/EnvironmentObject.h"
#include "game/player/GrenadePick.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSetup.h"
#include "game/player/PlayerVoice.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/RewardGate.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieSpawner.h"
#include "game/level/CutSceneScript.h"

DF_COMPONENT_IMPL(GamePlayManager)

namespace {

void Hide(const df::Ref<df::GameObject>& go) {
  if (go) go->SetActive(false);
}

// The difficulty set-up in force; a missing one reads as the defaults.
const DifficultySetup& CurrentDifficulty(const GlobalVars& g) {
  static const DifficultySetup fallback;
  const auto& list = g.gameConfig->difficultySetups;
  const int i = g.difficultyIndex;
  if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)]) return *list[static_cast<size_t>(i)];
  return fallback;
}

template <class T> void ComponentsIn(df::GameObject& root, std::vector<T*>& out) {
  out.clear();
  root.GetComponentsInChildren<T>(out, false);
}

}  // namespace

// The walkable surface of the level's static scenery, before any character asks for a path.
// A level that gives none cannot be played: that is a content error naming the level.
void GamePlayManager::BuildNavigation() {
  LevelManager* level = df::TheWorld().FindObjectOfType<LevelManager>(true);
  if (!level) return;
  const LevelNavMeshResult built = BuildLevelNavMesh(level->gameObject());
  if (!built.ok) {
    const std::string file = _levelTemplate.empty() ? "" : "data/templates/" + _levelTemplate + ".json";
    // The detail starts with the level root's name already.
    throw df::ContentError(file, file.empty() ? level->transform().Path() : "", "", built.detail);
  }
}

df::GameObject* GamePlayManager::Spawn(const std::string& path, df::Transform* parent) {
  df::Resources& resources = df::Engine::Current().resources;
  // A template the content does not supply is an optional piece: it is skipped.
  if (!resources.HasTemplate(path)) return nullptr;
  return resources.Instantiate(path, parent);
}

void GamePlayManager::EndTheMusic(GiveMeTheMusic& music) {
  music.musicEnd = true;
  if (music.stealthMusicStarted) {
    music.musicEndStealth = true;
    music.stealthMusicStarted = false;
    music.stealthMusicIndex = 0;
  }
}

Stage* GamePlayManager::CurrentStage() {
  if (!_levelManager) return nullptr;
  LevelManager& lm = *_levelManager;
  if (lm.stageIndex < 0 || lm.stageIndex >= static_cast<int>(lm.stages.size())) return nullptr;
  return &lm.stages[static_cast<size_t>(lm.stageIndex)];
}

void GamePlayManager::Start() {
  df::Engine& engine = df::Engine::Current();
  df::World& world = engine.world;

  engine.resources.UnloadUnusedAssets();
  globalVars = world.FindObjectOfType<GlobalVars>(true);
  GlobalVars* g = globalVars.Get();
  // Without the persistent state there is no save record to play from.
  if (!g || !g->gameData || !g->gameConfig) return;
  GameDatas& data = *g->gameData;
  const GameConfig& config = *g->gameConfig;
  g->ShowInterface(SceneNames::Level);
  if (g->black) g->black->BlackOut();

  SetSceneryTextures(config, 0);
  if (g->qualitySettings) g->qualitySettings->SetQuality(SceneNames::Level);

  _makeNoise = world.FindObjectOfType<MakeNoise>();
  _giveMeTheMusic = world.FindObjectOfType<GiveMeTheMusic>();
  if (_giveMeTheMusic) EndTheMusic(*_giveMeTheMusic);
  _PlayerVoice = world.FindObjectOfType<PlayerVoice>();
  _EnemyVoices = world.FindObjectOfType<EnemyVoices>();

  _gameUIManager = world.FindObjectOfType<GameUIManager>();
  if (GameUIManager* hud = _gameUIManager.Get()) {
    hud->gamePlayManager = this;
    hud->HideStageMarkers();
  }

  // A reward asked for just before the scene changed is dropped.
  if (RewardGate* gate = world.FindObjectOfType<RewardGate>(true)) gate->ClearPending();

  if (!test) {
    data.lastPlayedLevelInd = g->currentLevelInd;
    const int order = g->currentLevelInd - 1;
    if (order >= 0 && order < static_cast<int>(config.levelOrder.size())) {
      _levelTemplate = "Levels/Level" + std::to_string(config.levelOrder[static_cast<size_t>(order)]);
      Spawn(_levelTemplate);
    }
    _analyticsLogger = world.FindObjectOfType<AnalyticsLogger>(true);
    if (_analyticsLogger) _analyticsLogger->LogEventSimple("LS_" + std::to_string(g->currentLevelInd));
  }
  BuildNavigation();

  levelFinished = false;

  // The first levels always play easy; later ones never go back to the easiest.
  const int setups = static_cast<int>(config.difficultySetups.size());
  data.difficulty = df::math::Clamp(data.difficulty, 0, std::max(setups - 1, 0));
  if (data.levelInd < 20) {
    data.difficulty = 0;
  } else if (data.difficulty == 0) {
    data.difficulty = 1;
  }
  g->difficultyIndex = data.difficulty;

  if (!g->restartLevel) g->levelRestartCount = 0;

  if (df::GameObject* ammo = Spawn("AmmoPick")) {
    _ammo = ammo;
    if (auto* indicator = ammo->GetComponentInChildren<AmmoOffScreenIndicator>(true)) indicator->Setup(this);
    ammo->SetActive(false);
  }

  if (data.doubleMagazine) {
    doubleMagazine = 2;
    data.doubleMagazine = false;
  } else {
    doubleMagazine = 1;
  }

  if (df::GameObject* go = Spawn("Grenade")) {
    go->SetActive(false);
    _playerGrenade = go->GetComponentInChildren<Grenade>(true);
  }
  if (df::GameObject* go = Spawn("Grenade")) {
    go->AddComponent<EnemyGrenadeIndicator>()->Setup(this);
    go->SetActive(false);
    _enemyGrenade = go->GetComponentInChildren<Grenade>(true);
  }

  _coinHitParticles.clear();
  for (int i = 0; i < kCoinHitParticleCount; ++i) {
    df::GameObject* go = Spawn("CoinHitParticle");
    if (!go) break;
    go->SetActive(false);
    _coinHitParticles.emplace_back(go);
  }
  _coinHitParticleIndex = 0;

  _levelManager = world.FindObjectOfType<LevelManager>();
  LevelManager* lm = _levelManager.Get();
  // No level to play: the content did not supply one.
  if (!lm) return;
  lm->stages.assign(lm->levelStages.size(), Stage{});
  const int stageCount = static_cast<int>(lm->stages.size());

  if (!test) {
    lm->stageIndex = g->currentStage;
    if (lm->stageIndex > stageCount - 1 || lm->stageIndex < 0) lm->stageIndex = 0;
    g->currentStage = 0;
  }

  lm->playerHasGrenade = data.levelInd > 8;

  SetupAtmosphere();
  SetupWeather();

  for (int i = 0; i < stageCount; ++i) {
    if (df::GameObject* root = lm->levelStages[static_cast<size_t>(i)].Get()) BuildStage(i, *root);
  }

  PlayerController* player = world.FindObjectOfType<PlayerController>();
  if (!player) {
    if (df::GameObject* go = Spawn("Character")) player = go->GetComponentInChildren<PlayerController>(true);
  }
  _playerController = player;
  if (_PlayerVoice) _PlayerVoice->_player = player;
  if (player) player->Setup();

  _camFollow = world.FindObjectOfType<CamFollow>();
  if (_camFollow && player) _camFollow->Setup(player);
  _camShake = world.FindObjectOfType<CamShake>();
  _camSlowMotionDelay = world.FindObjectOfType<CamSlowMotionDelay>();

  LoadZombies();
  LoadEnemies();

  for (Stage& s : lm->stages) Hide(s.stageObjects);

  _videoBonusCoinCount = 0;
  _targetKillcoinCount = 0;
  _accurateShotCoinCount = 0;
  _headShotCoinCount = 0;
  _levelCompletedCoinCount = 0;
  UpdateCoinCount();

  if (GameUIManager* hud = _gameUIManager.Get()) {
    hud->SetGrenadeButton();
    hud->SetLevelName();
    hud->UpdatePlayerStats();
    hud->RevealLevel();
  }

  StageSetup(true);
}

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
    rs->colorGrade = grade && *grade ? **grade : df::ColorGrade{};
    if (sun) rs->sun = sun;
  }
  // The sky is the fog: the camera clears to the same colour.
  df::Camera* cam = df::Camera::main();
  if (!cam) cam = df::Camera::Rendering();
  if (cam) cam->backgroundColor = fog;
}

void GamePlayManager::SetupWeather() {
  auto play = [this](SoundId id) {
    if (_makeNoise) _makeNoise->PlaySFX(id, 1.0f);
  };
  switch (_levelManager->weather) {
    case Weather::Snow:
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

df::Routine GamePlayManager::Thunder() {
  df::Random& random = df::Engine::Current().random;
  // The bound is drawn anew at every test, as a storm flickers unevenly.
  for (int i = 0; i < random.Range(1, 4); ++i) {
    if (sun) sun->intensity = static_cast<float>(random.Range(4, 8));
    co_await df::WaitSeconds(random.Range(0.05f, 0.3f));
    if (sun) sun->intensity = 1.5f;
    co_await df::WaitSeconds(random.Range(0.05f, 0.3f));
  }
  co_await df::WaitSeconds(random.Range(0.2f, 0.7f));
  if (_makeNoise) _makeNoise->PlaySFX(SoundId::Thunder, 1.0f);
  if (globalVars && globalVars->vibrationController) globalVars->vibrationController->Vibrate(0.5f, 0.05f);
  co_await df::WaitSeconds(random.Range(15.0f, 22.0f));
  StartCoroutine(Thunder());
}

void GamePlayManager::BuildStage(int index, df::GameObject& root) {
  Stage& s = _levelManager->stages[static_cast<size_t>(index)];
  s = Stage{};
  GlobalVars& g = *globalVars;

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
    if (as->ammoMagazine == 0.0f) as->ammoMagazine = AmmoSetup::kDefaultMagazines;
    s.preSpawnAmmoPoint = as->preSpawnAmmoPoint;
    s.ammoMagazineCount = as->ammoMagazine;
    s.ammoSpawnPointsHolder = &as->gameObject();
  }

  std::vector<StaticEnemySetup*> enemies;
  ComponentsIn(root, enemies);
  for (StaticEnemySetup* e : enemies) {
    if (!e->staticEnemy.position) e->staticEnemy.position = &e->gameObject();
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
    pick->ActivateDeactivate(g.gameData->grenadeCount < 2 && _levelManager->playerHasGrenade);
  }
  std::vector<CoverPoint*> covers;
  ComponentsIn(root, covers);
  for (CoverPoint* c : covers) c->Setup();
  std::vector<EventingScript*> events;
  ComponentsIn(root, events);
  for (EventingScript* e : events) e->SetupE(this);
  Hide(s.nextStageTrigger);
  if (s.eventing) s.eventing->SetupE(this);
  if (s.spawnZombieDiedEvent) s.spawnZombieDiedEvent->SetupE(this);
  if (s.spawnEnemyDiedEvent) s.spawnEnemyDiedEvent->SetupE(this);
}

void GamePlayManager::LoadZombies() {
  int created = 0;
  for (Stage& s : _levelManager->stages) {
    df::Transform* parent = s.stageObjects ? &s.stageObjects->transform() : nullptr;
    for (const auto& setup : s.staticZombies) {
      if (!setup) continue;
      StaticZombie& rec = setup->staticZombie;
      df::GameObject* go = Spawn(rec.fatBoss ? "ZombieFats" : "Zombie");
      if (!go) continue;
      rec.zombieGO = go;
      if (parent) go->transform().SetParent(parent);
      go->SetActive(false);
      rec.zombieController = go->GetComponentInChildren<ZombieController>(true);
      ++created;
    }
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
  if (created < 1) return;
  if (df::GameObject* blood = Spawn("ZombieBloodParticle")) {
    blood->transform().SetParent(&transform(), true);
    blood->SetActive(false);
    _zombieBloodFX = blood;
  }
  _zombieBlowFXs.clear();
  const int poolSize = df::math::Clamp(created, 1, kMaxZombieBlowFXs);
  for (int i = 0; i < poolSize; ++i) {
    df::GameObject* fx = Spawn("ZombieBlowParticle");
    if (!fx) break;
    fx->SetActive(false);
    _zombieBlowFXs.emplace_back(fx);
  }
  _zombieBlowFxIndex = 0;
}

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

void GamePlayManager::StageSetup(bool loadStage) {
  // Once the level has ended (a game over) nothing moves on behind the panel.
  if (levelFinished) return;
  _thereIsNoise = false;
  LevelManager* lm = _levelManager.Get();
  GlobalVars* g = globalVars.Get();
  if (!lm || !g) return;
  const int stageCount = static_cast<int>(lm->stages.size());
  if (lm->stageIndex < 0) lm->stageIndex = 0;

  if (lm->stageIndex >= stageCount) {
    UpdateLevelCompletedCoinCount();
    if (_gameUIManager) _gameUIManager->LevelCompleted();
    if (g->vibrationController) g->vibrationController->Vibrate(HapticKind::MediumImpact);
    return;
  }
  Stage& s = lm->stages[static_cast<size_t>(lm->stageIndex)];

  if (lm->stageIndex > 0) {
    Hide(lm->stages[static_cast<size_t>(lm->stageIndex - 1)].stageObjects);
    if (_makeNoise) _makeNoise->PlaySFX(SoundId::Checkpoint, 1.0f);
  }

  PlayerController* player = _playerController.Get();
  // The ground height always follows the stage, even when the player keeps their place.
  if (player && s.playerPosition) player->groundYPos = s.playerPosition->transform().position().y;
  shootRange = s.overWriteShootRange > 0.0f ? s.overWriteShootRange : 10.0f;
  if (player && s.playerPosition && (!s.dontUsePlayerPosition || loadStage)) {
    const df::Transform& at = s.playerPosition->transform();
    player->transform().SetPositionAndRotation(at.position(), at.rotation());
  }

  if (CamFollow* cam = _camFollow.Get()) {
    cam->SetCamControlValues(s.cameraSetup);
    cam->_defaultCamSetup = s.cameraSetup;
  }

  if (s.ammoSpawnPointsHolder) {
    _ammoSpawnPoints.clear();
    for (df::Transform* child : s.ammoSpawnPointsHolder->transform().children()) {
      _ammoSpawnPoints.emplace_back(&child->gameObject());
    }
  }

  if (_ammo && _ammo->activeSelf()) _ammo->SetActive(false);
  if (s.preSpawnAmmoPoint) ActivateAmmo(s.preSpawnAmmoPoint->transform().position());

  coverPoses.clear();
  _allRigidEnvironments.clear();
  if (s.stageObjects) s.stageObjects->SetActive(true);
  if (df::GameObject* root = lm->levelStages[static_cast<size_t>(lm->stageIndex)].Get()) {
    std::vector<EnvironmentObject*> props;
    ComponentsIn(*root, props);
    for (EnvironmentObject* p : props) p->Setup();
  }

  heavyWeapons = s.heavyWeapons;
  _stageTargets.clear();
  _allZombies.clear();

  df::Random& random = df::Engine::Current().random;
  const DifficultySetup& difficulty = CurrentDifficulty(*g);

  for (const auto& setup : s.staticZombies) {
    if (!setup) continue;
    StaticZombie& z = setup->staticZombie;
    ZombieController* c = z.zombieController.Get();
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
    if (z.boss) h *= 5.0f;
    if (z.fatBoss) h *= 1.2f;
    c->_health = h;
    c->_healthStarted = h;
    c->SetZombieSkin();
    if (z.position) {
      const df::Transform& at = z.position->transform();
      z.zombieGO->transform().SetPositionAndRotation(at.position(), at.rotation());
    }
    if (!z.deactiveOnStart) {
      z.zombieGO->SetActive(true);
      activeZombies += 1;
    }
    _stageTargets.push_back(z.zombieGO);
  }

  spawnedZombieKilledCount = 0;
  spawnZombieCount = static_cast<int>(s.spawnZombies.size());
  if (s.zombieSpawnPointsHolder) {
    _zombieSpawnPoints.clear();
    for (df::Transform* child : s.zombieSpawnPointsHolder->transform().children()) {
      _zombieSpawnPoints.push_back(child->position());
    }
  }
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

void GamePlayManager::CheckStageEventing() {
  if (Stage* s = CurrentStage(); s && s->eventing) s->eventing->ExecuteEvents();
}

void GamePlayManager::ActivateNextStageTrigger() {
  LevelManager* lm = _levelManager.Get();
  Stage* s = CurrentStage();
  if (!lm || !s) return;
  if (df::GameObject* trigger = s->nextStageTrigger.Get()) {
    trigger->SetActive(true);
    df::Transform& t = trigger->transform();
    for (int i = 0; i < 2 && i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(false);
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
  musicStart = false;
  if (_giveMeTheMusic) EndTheMusic(*_giveMeTheMusic);
  lm->stageIndex += 1;
}

void GamePlayManager::ActivateAmmo(const df::Vec3& pos) {
  PlayerController* player = _playerController.Get();
  if (!_ammo || !player) return;
  if (Shooting* shooting = player->_shooting.Get()) {
    if (shooting->_weaponPicked) return;
    if (shooting->_currentWeapon && shooting->_currentWeapon->melee) return;
  }
  if (player->_death) return;
  _ammo->transform().SetPosition(df::Vec3(pos.x, player->groundYPos + 0.5f, pos.z));
  _ammo->SetActive(true);
}

void GamePlayManager::UpdateCoinCount() {
  _totalCoinCount = EarnedCoinCount();
  // Coins that come in after the level's end was paid (a kill landing just after the
  // player's death) are paid as they come rather than shown and lost.
  if (levelFinished && _paidCoinCount >= 0 && _totalCoinCount > _paidCoinCount) {
    if (globalVars && globalVars->gameData) globalVars->gameData->coinCount += _totalCoinCount - _paidCoinCount;
    _paidCoinCount = _totalCoinCount;
  }
  if (_gameUIManager) _gameUIManager->UpdateCoinCountText();
}

int GamePlayManager::EarnedCoinCount() const {
  return _targetKillcoinCount + _accurateShotCoinCount + _headShotCoinCount + _levelCompletedCoinCount;
}

void GamePlayManager::UpdateLevelCompletedCoinCount() {
  int a = 0;
  if (globalVars && globalVars->gameConfig) {
    const auto& prices = globalVars->gameConfig->dynamicConfig.weaponMenuWeaponPrices;
    if (prices.size() > 1) a = prices[1] / 4;
  }
  const int low = std::max(a - _totalCoinCount, 0);
  // An empty range (low == a) gives a itself.
  const int bonus = low < a ? df::Engine::Current().random.Range(low, a) : a;
  _levelCompletedCoinCount = bonus;
  _totalCoinCount += bonus;
}

void GamePlayManager::CheckStageEnd(SpawnEnemyType spawnEnemyType, bool forceSpawnOne) {
  if (levelFinished) return;
  if (_stageTargets.empty()) {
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
    case SpawnEnemyType::noSpawn:
      break;
  }

  int n = 0;
  if (which == Case::Zombie) {
    int b;
    if (s->overwriteMaxZombieInScene >= 1) {
      b = s->overwriteMaxZombieInScene - activeZombies;
    } else if (s->ignoreMaxZombieInScene) {
      b = 2;
    } else if (forceSpawnOne) {
      b = 1;
    } else {
      b = d.maximumZombieInScene - activeZombies;
    }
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
    const int k = df::Engine::Current().random.Range(1, n + 1);
    for (int i = 0; i < k; ++i) {
      // Reserved now, placed by the routine a moment later (or given back).
      if (which == Case::Enemy) {
        activeEnemies += 1;
        SpawnEnemy(stageInd);
      } else {
        activeZombies += 1;
        SpawnZombie(stageInd);
      }
    }
  }
  if (s->spawnZombieDiedEvent) CheckSpawnZombieDiedEvent(stageInd);
  if (s->spawnEnemyDiedEvent) CheckSpawnEnemiesDiedEvent(stageInd);
}

void GamePlayManager::SpawnEnemy(int stageInd) { StartCoroutine(SpawnEnemyRoutine(stageInd)); }
void GamePlayManager::SpawnZombie(int stageInd) { StartCoroutine(SpawnZombieRoutine(stageInd)); }
void GamePlayManager::CheckSpawnEnemiesDiedEvent(int stageInd) { StartCoroutine(SpawnEnemiesDiedCheck(stageInd)); }
void GamePlayManager::CheckSpawnZombieDiedEvent(int stageInd) { StartCoroutine(SpawnZombiesDiedCheck(stageInd)); }

df::Routine GamePlayManager::SpawnEnemyRoutine(int stageInd) {
  df::Random& random = df::Engine::Current().random;
  co_await df::WaitSeconds(random.Range(0.0f, 0.5f));
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd || s->spawnEnemies.empty() || !globalVars) {
    activeEnemies -= 1;
    co_return;
  }
  df::GameObject* e = s->spawnEnemies.front().Get();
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
      c->_groundYPos = e->transform().position().y;
      c->_health = random.Range(d.enemyMinHealth, d.enemyMaxHealth);
    }
    if (EnemySkin* skin = e->GetComponentInChildren<EnemySkin>(true); skin && !s->enemySkinTypes.empty()) {
      const int a = random.Range(0, static_cast<int>(s->enemySkinTypes.size()));
      skin->enemySkinType = s->enemySkinTypes[static_cast<size_t>(a)];
      skin->preferedSkinIndexes.clear();
      if (!s->preferedEnemySkinIndexes.empty() && a < static_cast<int>(s->preferedEnemySkinIndexes.size())) {
        skin->preferedSkinIndexes = s->preferedEnemySkinIndexes[static_cast<size_t>(a)].preferedSkinIndexes;
      }
    }
    if (c) {
      c->_spawnedEnemy = true;
      c->Setup();
    }
  }
  s->spawnEnemies.erase(s->spawnEnemies.begin());
}

df::Routine GamePlayManager::SpawnZombieRoutine(int stageInd) {
  df::Random& random = df::Engine::Current().random;
  co_await df::WaitSeconds(random.Range(0.0f, 0.5f));
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd || s->spawnZombies.empty() || !globalVars) {
    activeZombies -= 1;
    co_return;
  }
  const int points = static_cast<int>(_zombieSpawnPoints.size());
  int p = 0;
  if (points > 0 && s->spawnOutOffScreen) {
    df::Camera* cam = _camFollow ? _camFollow->_camera.Get() : nullptr;
    std::vector<int> offScreen;
    if (cam) {
      const float w = static_cast<float>(cam->pixelWidth());
      const float h = static_cast<float>(cam->pixelHeight());
      for (int i = 0; i < points; ++i) {
        const df::Vec3 sp = cam->WorldToScreenPoint(_zombieSpawnPoints[static_cast<size_t>(i)]);
        if (!(sp.x > 0.0f && sp.y > 0.0f && sp.x < w && sp.y < h)) offScreen.push_back(i);
      }
    }
    if (!offScreen.empty()) {
      p = offScreen[static_cast<size_t>(random.Range(0, static_cast<int>(offScreen.size())))];
    } else if (PlayerController* player = _playerController.Get()) {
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
  } else if (points > 0) {
    p = random.Range(0, points);
  }
  df::GameObject* z = s->spawnZombies.front().Get();
  if (z) {
    if (points > 0) z->transform().SetPosition(_zombieSpawnPoints[static_cast<size_t>(p)]);
    z->SetActive(true);
    if (ZombieController* c = z->GetComponentInChildren<ZombieController>(true)) {
      const DifficultySetup& d = CurrentDifficulty(*globalVars);
      c->_targetSeeRange = 100.0f;
      c->_groundYPos = z->transform().position().y;
      float h = random.Range(d.zombieMinHealth, d.zombieMaxHealth);
      c->_health = h;
      if (c->boss) {
        h *= 5.0f;
        c->_health = c->_healthStarted = h;
      }
      if (c->fatBoss) c->_health = c->_healthStarted = h * 1.2f;
      c->zombieBehaviour = s->zombieBehaviour;
      if (s->dontSpawnWhenDie) c->_spawnEnemyType = SpawnEnemyType::none;
      c->_spawnedZombie = true;
    }
  }
  s->spawnZombies.erase(s->spawnZombies.begin());
}

df::Routine GamePlayManager::SpawnEnemiesDiedCheck(int stageInd) {
  co_await df::WaitSeconds(0.6);
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd) co_return;
  if (spawnedEnemyKilledCount == spawnEnemyCount && activeEnemies == 0 && s->spawnEnemyDiedEvent) {
    s->spawnEnemyDiedEvent->ExecuteEvents();
  }
}

df::Routine GamePlayManager::SpawnZombiesDiedCheck(int stageInd) {
  co_await df::WaitSeconds(0.6);
  Stage* s = CurrentStage();
  if (!s || _levelManager->stageIndex != stageInd) co_return;
  if (spawnedZombieKilledCount == spawnZombieCount && activeZombies == 0 && s->spawnZombieDiedEvent) {
    s->spawnZombieDiedEvent->ExecuteEvents();
  }
}

void GamePlayManager::SpawnAmmo() {
  PlayerController* player = _playerController.Get();
  Stage* s = CurrentStage();
  if (!player || player->fpsMode || !s || !s->ammoSpawnPointsHolder || !_ammo) return;
  if (_ammo->activeSelf() || _ammoSpawnPoints.empty()) return;
  if (_ammoSpawnPoints.size() == 1) {
    if (_ammoSpawnPoints[0]) ActivateAmmo(_ammoSpawnPoints[0]->transform().position());
    return;
  }
  df::Random& random = df::Engine::Current().random;
  const df::Vec3 pp = player->transform().position();
  std::vector<df::Vec3> shown;
  for (const auto& point : _ammoSpawnPoints) {
    if (point && point->activeInHierarchy()) shown.push_back(point->transform().position());
  }
  std::vector<df::Vec3> far;
  for (const df::Vec3& a : shown) {
    if (Utilitiess::Distance(a, pp) > static_cast<float>(random.Range(1, 3))) far.push_back(a);
  }
  if (far.size() < 2) {
    if (!shown.empty()) ActivateAmmo(shown[static_cast<size_t>(random.Range(0, static_cast<int>(shown.size())))]);
    return;
  }
  size_t best = 0;
  for (size_t i = 1; i < far.size(); ++i) {
    if (Utilitiess::Distance(far[i], pp) < Utilitiess::Distance(far[best], pp)) best = i;
  }
  ActivateAmmo(far[best]);
}

void GamePlayManager::StartMusic() {
  if (musicStart) return;
  Stage* s = CurrentStage();
  if (_giveMeTheMusic && s) {
    _giveMeTheMusic->musicEnd = false;
    _giveMeTheMusic->PlayMusic(s->musicType);
  }
  musicStart = true;
}
