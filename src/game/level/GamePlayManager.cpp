// The level start: the level template, the effect pools, the player and camera, and the
// first stage.
#include "game/core/SceneryTextures.h"
#include "game/core/QualitySettings.h"
#include "game/core/Black.h"
#include "game/level/GamePlayManager.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/camera/CamFollow.h"
#include "game/camera/CamShake.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/core/GlobalVars.h"
#include "game/enemies/EnemyVoices.h"
#include "game/hud/AmmoOffScreenIndicator.h"
#include "game/hud/EnemyGrenadeIndicator.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayHelpers.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelNavMesh.h"
#include "game/level/StageSetup.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerVoice.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/RewardGate.h"

DF_COMPONENT_IMPL(GamePlayManager)

using namespace gameplay;

// The walkable surface of the level's static scenery, before any character asks for a path.
// A level that gives none cannot be played: that is a content error naming the level.
void GamePlayManager::BuildNavigation() {
  LevelManager* level = df::TheWorld().FindObjectOfType<LevelManager>(true);
  // No level in the scene is not an error here; Start stops later, when it finds no manager to
  // play.
  if (!level) return;
  const LevelNavMeshResult built = BuildLevelNavMesh(level->gameObject());
  if (!built.ok) {
    // The template name is empty when the level was not chosen through levelOrder, as in test
    // mode; the error then gives the level's path in the scene instead of a file.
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
  // The stealth flags change only if stealth music had started, and its index goes back to 0.
  if (music.stealthMusicStarted) {
    music.musicEndStealth = true;
    music.stealthMusicStarted = false;
    music.stealthMusicIndex = 0;
  }
}

Stage* GamePlayManager::CurrentStage() {
  if (!_levelManager) return nullptr;
  LevelManager& lm = *_levelManager;
  // Callers must expect null. The pointer leads into the stages vector, so it must not be kept
  // across the assign in Start.
  if (lm.stageIndex < 0 || lm.stageIndex >= static_cast<int>(lm.stages.size())) return nullptr;
  return &lm.stages[static_cast<size_t>(lm.stageIndex)];
}

// The order matters: persistent state, level template, navigation, pooled objects, stages, player,
// camera, then the characters. An early return leaves all later steps undone.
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

  // In test mode no level is spawned or recorded as last played, and the level already in the
  // scene is used.
  if (!test) {
    data.lastPlayedLevelInd = g->currentLevelInd;
    // Level numbers count from 1: level 3 reads levelOrder[2], and a 7 there loads
    // "Levels/Level7". A number outside the list spawns nothing.
    const int order = g->currentLevelInd - 1;
    if (order >= 0 && order < static_cast<int>(config.levelOrder.size())) {
      _levelTemplate = "Levels/Level" + std::to_string(config.levelOrder[static_cast<size_t>(order)]);
      Spawn(_levelTemplate);
    }
    _analyticsLogger = world.FindObjectOfType<AnalyticsLogger>(true);
    if (_analyticsLogger) _analyticsLogger->LogEventSimple("LS_" + std::to_string(g->currentLevelInd));
  }
  // Must follow the spawn above, which brings in the scenery it reads.
  BuildNavigation();

  levelFinished = false;

  // The first levels always play easy; later ones never go back to the easiest.
  const int setups = static_cast<int>(config.difficultySetups.size());
  // With 3 set-ups a saved 5 becomes 2. The inner max keeps the upper bound at 0 when the list is
  // empty.
  data.difficulty = df::math::Clamp(data.difficulty, 0, std::max(setups - 1, 0));
  if (data.levelInd < 20) {
    data.difficulty = 0;
  } else if (data.difficulty == 0) {
    // With a single set-up, index 1 lies past the list, and CurrentDifficulty then answers with
    // its defaults.
    data.difficulty = 1;
  }
  g->difficultyIndex = data.difficulty;

  // The count carries over only when this start is a restart.
  if (!g->restartLevel) g->levelRestartCount = 0;

  if (df::GameObject* ammo = Spawn("AmmoPick")) {
    _ammo = ammo;
    if (auto* indicator = ammo->GetComponentInChildren<AmmoOffScreenIndicator>(true)) indicator->Setup(this);
    ammo->SetActive(false);
  }

  // The saved flag is used up here, so the next level start gets 1 unless it is set again.
  if (data.doubleMagazine) {
    doubleMagazine = 2;
    data.doubleMagazine = false;
  } else {
    doubleMagazine = 1;
  }

  // Two separate copies come from one template, one for the player and one for the enemies; only
  // the second gets an indicator. Both are hidden before the Grenade lookup, whose true argument
  // takes in inactive objects.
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
    // The pool stays empty if the template is not supplied, so its users must go by the list's
    // size, not the constant.
    if (!go) break;
    go->SetActive(false);
    _coinHitParticles.emplace_back(go);
  }
  _coinHitParticleIndex = 0;

  // Looked up only now because the manager can arrive with the spawned level.
  _levelManager = world.FindObjectOfType<LevelManager>();
  LevelManager* lm = _levelManager.Get();
  // No level to play: the content did not supply one.
  if (!lm) return;
  // One blank record per level stage, so both lists share the same index. Earlier records are
  // discarded.
  lm->stages.assign(lm->levelStages.size(), Stage{});
  const int stageCount = static_cast<int>(lm->stages.size());

  if (!test) {
    lm->stageIndex = g->currentStage;
    // With 4 stages, a stored index of 4 or -1 falls back to 0.
    if (lm->stageIndex > stageCount - 1 || lm->stageIndex < 0) lm->stageIndex = 0;
    // The requested stage serves one start; the next begins at the first stage unless another is
    // set.
    g->currentStage = 0;
  }

  // True from levelInd 9 upward.
  lm->playerHasGrenade = data.levelInd > 8;

  SetupAtmosphere();
  SetupWeather();

  for (int i = 0; i < stageCount; ++i) {
    // An empty slot keeps its blank record, so the later indexes do not shift.
    if (df::GameObject* root = lm->levelStages[static_cast<size_t>(i)].Get()) BuildStage(i, *root);
  }

  // A player already in the scene is preferred; the template is only the fallback.
  PlayerController* player = world.FindObjectOfType<PlayerController>();
  if (!player) {
    if (df::GameObject* go = Spawn("Character")) player = go->GetComponentInChildren<PlayerController>(true);
  }
  _playerController = player;
  if (_PlayerVoice) _PlayerVoice->_player = player;
  if (player) player->Setup();

  _camFollow = world.FindObjectOfType<CamFollow>();
  // Comes after the player's own Setup, so the camera is given a player that is ready.
  if (_camFollow && player) _camFollow->Setup(player);
  _camShake = world.FindObjectOfType<CamShake>();
  _camSlowMotionDelay = world.FindObjectOfType<CamSlowMotionDelay>();

  LoadZombies();
  LoadEnemies();

  // Stage objects are hidden only after the zombies and enemies have been loaded.
  for (Stage& s : lm->stages) Hide(s.stageObjects);

  _videoBonusCoinCount = 0;
  _targetKillcoinCount = 0;
  _accurateShotCoinCount = 0;
  _headShotCoinCount = 0;
  _levelCompletedCoinCount = 0;
  // Called after the five counters are cleared, so no coins from an earlier run enter the total.
  UpdateCoinCount();

  if (GameUIManager* hud = _gameUIManager.Get()) {
    hud->SetGrenadeButton();
    hud->SetLevelName();
    hud->UpdatePlayerStats();
    hud->RevealLevel();
  }

  StageSetup(true);
  PrepareForPlay();
}
