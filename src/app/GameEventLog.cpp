/*
 * Finds events by comparing the game's state at the end of each frame with what was remembered
 * from the frame before. A scene change is handled first and clears the per-level memory, then
 * stage, player death and character deaths are checked, and the level's end comes last. Looked-up
 * objects are kept in refs, so the world is searched again only while a ref is empty, except for
 * the debug-level death scan.
 */
#include "app/GameEventLog.h"

#include "app/ObjectPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GlobalVars.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

GameEventLog::GameEventLog(df::Engine& engine) : _engine(engine) { _engine.AddSystem(*this); }

GameEventLog::~GameEventLog() { _engine.RemoveSystem(*this); }

void GameEventLog::EndFrame() {
  if (!_globals) {
    _globals = df::Ref<GlobalVars>(_engine.world.FindObjectOfType<GlobalVars>(true));
    if (GlobalVars* g = _globals.Get()) {
      // The counters are taken as they stand when first found, so completions and losses from
      // before that are not logged as new.
      _completed = g->levelCompleded;
      _gameOvers = g->gameOverCount;
    }
  }
  GlobalVars* g = _globals.Get();
  const std::string level = g ? std::to_string(g->currentLevelInd) : "?";

  const std::string& scene = _engine.world.activeScene().name;
  if (scene != _scene) {
    _scene = scene;
    df::LogInfo("scene " + scene);
    _levelManager.Reset();
    _player.Reset();
    // No real stage has index -1, so the first stage of a level counts as a change: index 0 of 3
    // stages logs "stage 1 of 3".
    _stage = -1;
    _playerDead = false;
    _reportedDead.clear();
    if (scene == "Level") df::LogInfo("level " + level + " started");
  }

  if (scene != "Level") {
    // The counters are compared outside the level too, so a change first seen after the scene has
    // switched is still logged.
    LevelEnds(g, level);
    return;
  }
  if (!_levelManager) _levelManager = df::Ref<LevelManager>(_engine.world.FindObjectOfType<LevelManager>(true));
  if (LevelManager* lm = _levelManager.Get(); lm && lm->stageIndex != _stage) {
    _stage = lm->stageIndex;
    // Past the last stage the index runs one over: the level is ending, which is logged apart.
    if (_stage >= 0 && _stage < static_cast<int>(lm->stages.size())) {
      df::LogInfo("level " + level + " stage " + std::to_string(_stage + 1) + " of " + std::to_string(lm->stages.size()));
    }
  }
  if (!_player) _player = df::Ref<PlayerController>(_engine.world.FindObjectOfType<PlayerController>());
  if (PlayerController* p = _player.Get(); p && p->_death != _playerDead) {
    _playerDead = p->_death;
    if (_playerDead) df::LogInfo("player died in level " + level + " stage " + std::to_string(_stage + 1));
  }
  if (df::LogEnabled(df::LogLevel::Debug)) CharacterDeaths();
  // After the death, which is what ends a lost level.
  LevelEnds(g, level);
}

void GameEventLog::CharacterDeaths() {
  auto report = [this](const df::Component& c, const char* kind) {
    const df::ObjectId id = c.id();
    // Index in the upper 32 bits, generation in the lower: index 3, generation 2 gives
    // 0x300000002. The insert succeeds only the first time, so a body that stays dead is reported
    // once.
    if (_reportedDead.insert((std::uint64_t(id.index) << 32) | id.generation).second) {
      df::LogDebug(std::string(kind) + " " + ObjectPath(c.gameObject()) + " died");
    }
  };
  std::vector<EnemyController*> enemies;
  _engine.world.FindObjectsOfType(enemies, true);
  for (EnemyController* e : enemies) {
    if (e->_enemyState == EnemyState::Dead) report(*e, "enemy");
  }
  std::vector<ZombieController*> zombies;
  _engine.world.FindObjectsOfType(zombies, true);
  for (ZombieController* z : zombies) {
    if (z->_zombieState == ZombieState::Death) report(*z, "zombie");
  }
}

void GameEventLog::LevelEnds(GlobalVars* g, const std::string& level) {
  if (g && g->levelCompleded != _completed) {
    _completed = g->levelCompleded;
    df::LogInfo("level " + level + " completed");
  }
  if (g && g->gameOverCount != _gameOvers) {
    _gameOvers = g->gameOverCount;
    df::LogInfo("level " + level + " lost");
  }
}
