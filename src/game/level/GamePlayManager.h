#pragma once
// The level session: builds the level from its template, fills the pools, sets light and
// weather, places the player and the camera, sets each stage up in turn and keeps the
// stage's targets and the level's coin counters.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "game/core/GameEnums.h"

namespace df {
class Light;
}
class GlobalVars;
class PlayerController;
class EnemyController;
class ZombieController;
class EnvironmentObject;
class GameUIManager;
class CamFollow;
class CamShake;
class CamSlowMotionDelay;
class MakeNoise;
class GiveMeTheMusic;
class PlayerVoice;
class EnemyVoices;
class Grenade;
class HeavyWeapon;
class LevelManager;
class AnalyticsLogger;
struct Stage;

class GamePlayManager : public df::Component {
  DF_COMPONENT(GamePlayManager)
 public:
  df::Ref<GlobalVars> globalVars;
  df::Ref<PlayerController> _playerController;
  std::vector<df::Ref<EnemyController>> _allEnemies;
  std::vector<df::Ref<EnemyController>> _deathEnemies;
  std::vector<df::Ref<df::GameObject>> coverPoses;
  std::vector<df::Ref<ZombieController>> _allZombies;
  std::vector<df::Ref<EnvironmentObject>> _allRigidEnvironments;
  std::vector<df::Ref<df::GameObject>> _stageTargets;
  int spawnedZombieKilledCount = 0;
  int spawnZombieCount = 0;
  int spawnedEnemyKilledCount = 0;
  int spawnEnemyCount = 0;
  df::Ref<GameUIManager> _gameUIManager;
  df::Ref<CamFollow> _camFollow;
  df::Ref<CamShake> _camShake;
  df::Ref<CamSlowMotionDelay> _camSlowMotionDelay;
  df::Ref<MakeNoise> _makeNoise;
  df::Ref<GiveMeTheMusic> _giveMeTheMusic;
  df::Ref<PlayerVoice> _PlayerVoice;
  df::Ref<EnemyVoices> _EnemyVoices;
  df::Ref<Grenade> _enemyGrenade;
  df::Ref<Grenade> _playerGrenade;
  df::Ref<df::GameObject> _zombieBloodFX;
  std::vector<df::Ref<df::GameObject>> _zombieBlowFXs;
  int _zombieBlowFxIndex = 0;
  df::Ref<df::GameObject> _enemyBloodFX;
  std::vector<df::Ref<df::GameObject>> _coinHitParticles;
  int _coinHitParticleIndex = 0;
  std::vector<df::Ref<df::GameObject>> _zombieIndicators;
  std::vector<df::Ref<df::GameObject>> _enemyIndicators;
  df::Ref<df::GameObject> _ammo;
  std::vector<df::Ref<df::GameObject>> _ammoSpawnPoints;
  int doubleMagazine = 1;
  bool _thereIsNoise = false;
  bool _playerInput = false;
  std::vector<df::Vec3> _enemySpawnPoints;
  std::vector<df::Vec3> _zombieSpawnPoints;
  int activeZombies = 0;
  int activeEnemies = 0;
  float shootRange = 10.0f;
  df::Ref<LevelManager> _levelManager;
  int _targetKillcoinCount = 0;
  int _accurateShotCoinCount = 0;
  int _headShotCoinCount = 0;
  int _levelCompletedCoinCount = 0;
  int _totalCoinCount = 0;
  int _videoBonusCoinCount = 0;
  df::Ref<df::GameObject> rain;
  df::Ref<df::Light> sun;
  bool musicStart = false;
  std::vector<df::Ref<HeavyWeapon>> heavyWeapons;
  bool test = false;
  bool levelFinished = false;
  df::Ref<AnalyticsLogger> _analyticsLogger;

  template <class V> void Fields(V& v) { v("test", test); }
  template <class V> void Handlers(V& v) {
    v("UpdatePlayerStats", &GamePlayManager::UpdatePlayerStats);
    v("UpdateCoinCount", &GamePlayManager::UpdateCoinCount);
    v("ActivateNextStageTrigger", &GamePlayManager::ActivateNextStageTrigger);
    v("CheckStageEventing", &GamePlayManager::CheckStageEventing);
    v("SpawnAmmo", &GamePlayManager::SpawnAmmo);
    v("StartMusic", &GamePlayManager::StartMusic);
  }

  // Level start.
  void Start() override;
  void LoadZombies();
  void LoadEnemies();
  void StageSetup(bool loadStage);
  void UpdatePlayerStats();

  // Stage progression used by the set-up.
  void CheckStageEventing();
  void ActivateNextStageTrigger();
  void ActivateAmmo(const df::Vec3& pos);
  void UpdateCoinCount();
  void UpdateLevelCompletedCoinCount();
  void CheckStageEnd(SpawnEnemyType spawnEnemyType, bool forceSpawnOne);
  void SpawnEnemy(int stageInd);
  void SpawnZombie(int stageInd);
  void CheckSpawnEnemiesDiedEvent(int stageInd);
  void CheckSpawnZombieDiedEvent(int stageInd);
  void SpawnAmmo();
  void StartMusic();

  // The stage being played, or nullptr once every stage is done.
  Stage* CurrentStage();
  // The music player's end: the stage track fades out and a stealth layer stops with it.
  static void EndTheMusic(GiveMeTheMusic& music);

  static constexpr int kCoinHitParticleCount = 10;
  static constexpr int kMaxZombieBlowFXs = 10;

 private:
  void BuildNavigation();
  df::GameObject* Spawn(const std::string& path, df::Transform* parent = nullptr);
  void SetupAtmosphere();
  void SetupWeather();
  void BuildStage(int index, df::GameObject& stageRoot);
  // Lightning flickers, thunder follows, and after a while the storm goes again.
  df::Routine Thunder();
  df::Routine SpawnEnemyRoutine(int stageInd);
  df::Routine SpawnZombieRoutine(int stageInd);
  df::Routine SpawnEnemiesDiedCheck(int stageInd);
  df::Routine SpawnZombiesDiedCheck(int stageInd);
};
