#pragma once
// The level session: builds the level from its template, fills the pools, sets light and
// weather, places the player and the camera, sets each stage up in turn and keeps the
// stage's targets and the level's coin counters.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "game/core/GameEnums.h"
#include "game/level/LevelSession.h"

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

class GamePlayManager : public df::Component, public LevelSession {
  DF_COMPONENT(GamePlayManager)
 public:
  df::Ref<GlobalVars> globalVars;
  std::vector<df::Ref<df::GameObject>> coverPoses;
  int spawnedZombieKilledCount = 0;
  int spawnZombieCount = 0;
  int spawnedEnemyKilledCount = 0;
  int spawnEnemyCount = 0;
  int doubleMagazine = 1;
  int activeZombies = 0;
  int activeEnemies = 0;
  float shootRange = 10.0f;
  df::Ref<df::GameObject> rain;
  df::Ref<df::Light> sun;
  bool musicStart = false;
  std::vector<df::Ref<HeavyWeapon>> heavyWeapons;
  bool test = false;
  bool levelFinished = false;
  // The counters' sum already paid into the save record at the level's end; -1 before.
  int _paidCoinCount = -1;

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
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void LoadZombies();
  void LoadEnemies();
  void StageSetup(bool loadStage) override;
  void UpdatePlayerStats() override;

  // Stage progression used by the set-up.
  void CheckStageEventing();
  void ActivateNextStageTrigger();
  void ActivateAmmo(const df::Vec3& pos);
  void UpdateCoinCount() override;
  int EarnedCoinCount() const;
  void UpdateLevelCompletedCoinCount();
  void CheckStageEnd(SpawnEnemyType spawnEnemyType, bool forceSpawnOne) override;
  void SpawnEnemy(int stageInd);
  void SpawnZombie(int stageInd);
  void CheckSpawnEnemiesDiedEvent(int stageInd);
  void CheckSpawnZombieDiedEvent(int stageInd);
  void SpawnAmmo() override;
  void StartMusic() override;

  Stage* CurrentStage() override;
  // The music player's end: the stage track fades out and a stealth layer stops with it.
  static void EndTheMusic(GiveMeTheMusic& music);

  // The session's calls (GamePlayManagerSession.cpp).
  PlayerController* Player() override;
  GameUIManager* Hud() override;
  LevelManager* Level() override;
  CamFollow* FollowCamera() override;
  CamSlowMotionDelay* SlowMotion() override;
  Grenade* PlayerGrenade() override;
  Grenade* EnemyGrenade() override;
  MakeNoise* Noise() override;
  void PlaySFX(SoundId id, float volume) override;
  bool PlayerCanSpeak() override;
  void PlayerSpeech(int line) override;
  void PlayerStopTalking() override;
  void EnemySpeech(int line, float volume) override;
  void EnemyStopTalking() override;
  bool MusicStarted() override;
  void PlayStealthMusic() override;
  void Shake(float intensity, bool shakeY, float time) override;
  void SlowMotionDelay(float duration) override;
  df::GameObject* Rain() override;
  std::vector<df::Ref<EnemyController>>& Enemies() override;
  std::vector<df::Ref<EnemyController>>& DeadEnemies() override;
  std::vector<df::Ref<ZombieController>>& Zombies() override;
  std::vector<df::Ref<EnvironmentObject>>& RigidProps() override;
  std::vector<df::Ref<HeavyWeapon>>& HeavyWeapons() override;
  std::vector<df::Ref<df::GameObject>>& CoverPoses() override;
  std::vector<df::Ref<df::GameObject>>& StageTargets() override;
  float ShootRange() override;
  void EnemyShown() override;
  void ZombieShown() override;
  void EnemyDied(bool spawned) override;
  void ZombieDied(bool spawned) override;
  bool ThereIsNoise() override;
  void SetNoise(bool noise) override;
  bool PlayerHasMoved() override;
  void PlayerMoved() override;
  df::GameObject* EnemyBloodFX() override;
  df::GameObject* ZombieBloodFX() override;
  df::GameObject* NextZombieBlowFX() override;
  df::GameObject* Ammo() override;
  int DoubleMagazine() override;
  int Coins(CoinCounter counter) override;
  void AddCoins(CoinCounter counter, int amount) override;
  void SetCoins(CoinCounter counter, int amount);

  // What the HUD's markers and the level's checks read besides the session's calls.
  std::vector<df::Ref<df::GameObject>>& ZombieIndicators() { return _zombieIndicators; }
  std::vector<df::Ref<df::GameObject>>& EnemyIndicators() { return _enemyIndicators; }
  const std::vector<df::Ref<df::GameObject>>& ZombieBlowFXs() const { return _zombieBlowFXs; }
  const std::vector<df::Ref<df::GameObject>>& AmmoSpawnPoints() const { return _ammoSpawnPoints; }
  const std::vector<df::Vec3>& ZombieSpawnPoints() const { return _zombieSpawnPoints; }
  // The index of the point the stage's next zombie enters at, drawn from those the camera
  // cannot see when the stage asks for it; -1 when the stage has none.
  int ZombieSpawnPointFor(const Stage& stage);
  const std::vector<df::Vec3>& EnemySpawnPoints() const { return _enemySpawnPoints; }
  const std::vector<df::Ref<df::GameObject>>& CoinHitParticles() const { return _coinHitParticles; }
  // The coin burst to show next, advancing round the pool; null when there is none.
  df::GameObject* NextCoinHitParticle();
  // The level start finds the scene's player or makes one; a test may hand its own.
  void SetPlayer(PlayerController* player);
  void EndSlowMotion();
  void EndMusic();

  static constexpr int kCoinHitParticleCount = 10;
  static constexpr int kMaxZombieBlowFXs = 10;

 private:
  int& CoinRef(CoinCounter counter);
  void BuildNavigation();
  std::string _levelTemplate;  // resource path of the level played, for content errors
  df::GameObject* Spawn(const std::string& path, df::Transform* parent = nullptr);
  void SetupAtmosphere();
  void SetupWeather();
  void BuildStage(int index, df::GameObject& stageRoot);
  // Makes at load what play would otherwise make the first time it happens.
  void PrepareForPlay();
  // Lightning flickers, thunder follows, and after a while the storm goes again.
  df::Routine Thunder();
  df::Routine SpawnEnemyRoutine(int stageInd);
  df::Routine SpawnZombieRoutine(int stageInd);
  df::Routine SpawnEnemiesDiedCheck(int stageInd);
  df::Routine SpawnZombiesDiedCheck(int stageInd);

  df::Ref<PlayerController> _playerController;
  std::vector<df::Ref<EnemyController>> _allEnemies;
  std::vector<df::Ref<EnemyController>> _deathEnemies;
  std::vector<df::Ref<ZombieController>> _allZombies;
  std::vector<df::Ref<EnvironmentObject>> _allRigidEnvironments;
  std::vector<df::Ref<df::GameObject>> _stageTargets;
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
  std::vector<EnvironmentObject*> _propScratch;  // a stage's props at its set-up, room kept
  std::vector<df::Vec3> _ammoShown, _ammoFar;    // where the pick-up may appear, room kept
  bool _thereIsNoise = false;
  // The current stage is cleared and its way on open, until the player walks into it.
  bool _stageCleared = false;
  bool _playerInput = false;
  std::vector<df::Vec3> _enemySpawnPoints;
  std::vector<df::Vec3> _zombieSpawnPoints;
  std::vector<int> _zombieSpawnScratch;  // the points out of view at a spawn, room kept
  df::Ref<LevelManager> _levelManager;
  int _targetKillcoinCount = 0;
  int _accurateShotCoinCount = 0;
  int _headShotCoinCount = 0;
  int _levelCompletedCoinCount = 0;
  int _totalCoinCount = 0;
  int _videoBonusCoinCount = 0;
  df::Ref<AnalyticsLogger> _analyticsLogger;
};
