/*
 * Replaces the running level with plain fields that a test can fill and read. Code under test asks
 * the engine for its LevelSession and reaches this object; getters hand out what the test stored,
 * and reports are appended to lists or added to counters in the order they come. Requests that
 * would need a real level do nothing or answer null. Fill the fields before running code that
 * reads them, and keep the engine alive longer than the session.
 */
#pragma once
// A level session without a level: characters register with it and report to it as they
// would to the running level, and a test reads what they said. It is the engine's session
// service for as long as it lives.
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/audio/MakeNoise.h"
#include "game/camera/CamFollow.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelManager.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/props/EnvironmentObject.h"
#include "game/zombies/ZombieController.h"
#include "game/level/LevelSession.h"

namespace dftest {

class StandInSession : public LevelSession {
 public:
  // Registers under the base type LevelSession, the type the service is looked up by. The engine
  // is kept by reference because the destructor needs it again.
  explicit StandInSession(df::Engine& engine) : _engine(engine) { _engine.SetService<LevelSession>(this); }
  // Clears the service only if it is still this object. If a second session has registered since,
  // destroying the first leaves the second in place.
  ~StandInSession() override {
    if (_engine.GetService<LevelSession>() == this) _engine.SetService<LevelSession>(nullptr);
  }
  // The engine holds this object's address, and a copy would not be registered, so its lists would
  // stay empty while the original collected the reports.
  StandInSession(const StandInSession&) = delete;
  StandInSession& operator=(const StandInSession&) = delete;

  // What the level would hold.
  df::Ref<PlayerController> player;
  // A handle the test does not fill stays empty, and its getter then answers null.
  df::Ref<GameUIManager> hud;
  df::Ref<LevelManager> level;
  df::Ref<CamFollow> followCamera;
  df::Ref<Grenade> playerGrenade, enemyGrenade;
  df::Ref<MakeNoise> noise;
  df::Ref<df::GameObject> enemyBloodFX, zombieBloodFX, ammo, rain;
  std::vector<df::Ref<EnemyController>> enemies, deadEnemies;
  std::vector<df::Ref<ZombieController>> zombies;
  std::vector<df::Ref<EnvironmentObject>> rigidProps;
  std::vector<df::Ref<HeavyWeapon>> heavyWeapons;
  std::vector<df::Ref<df::GameObject>> coverPoses, stageTargets;
  float shootRange = 10.0f;
  // These flags work both ways: a test may set them beforehand, and SetNoise, PlayerMoved and
  // StartMusic also write them, so a test can read them afterwards.
  bool thereIsNoise = false, playerMoved = false, musicStarted = false;
  int doubleMagazine = 1;

  // What the characters told it.
  struct Death {
    bool enemy;
    bool spawned;
  };
  // Enemies and zombies share one list, so the order of deaths across both kinds is kept; the
  // enemy flag tells them apart.
  std::vector<Death> deaths;
  std::vector<SpawnEnemyType> stageEndChecks;
  std::vector<std::pair<SoundId, float>> sounds;
  std::vector<int> playerLines, enemyLines;
  // Only the intensity of a shake is kept; its other two arguments are dropped.
  std::vector<float> shakes, slowMotions;
  std::map<CoinCounter, int> coins;
  int coinCountUpdates = 0, playerStatsUpdates = 0, enemiesShown = 0, zombiesShown = 0, stealthMusicSteps = 0;

  bool Played(SoundId id) const { return Count(id) > 0; }
  // Compares the id and ignores the volume, so the same sound played at two volumes counts as 2.
  int Count(SoundId id) const {
    int n = 0;
    for (const auto& s : sounds) n += s.first == id ? 1 : 0;
    return n;
  }

  PlayerController* Player() override { return player.Get(); }
  GameUIManager* Hud() override { return hud.Get(); }
  LevelManager* Level() override { return level.Get(); }
  // Null whatever the test has filled in, as are SlowMotion and NextZombieBlowFX, so code run
  // against this session must cope without them.
  Stage* CurrentStage() override { return nullptr; }
  CamFollow* FollowCamera() override { return followCamera.Get(); }
  CamSlowMotionDelay* SlowMotion() override { return nullptr; }
  Grenade* PlayerGrenade() override { return playerGrenade.Get(); }
  Grenade* EnemyGrenade() override { return enemyGrenade.Get(); }
  MakeNoise* Noise() override { return noise.Get(); }
  void PlaySFX(SoundId id, float volume) override { sounds.emplace_back(id, volume); }
  // With permission always given and the stop calls ignored, each line asked for ends up in
  // playerLines.
  bool PlayerCanSpeak() override { return true; }
  void PlayerSpeech(int line) override { playerLines.push_back(line); }
  void PlayerStopTalking() override {}
  void EnemySpeech(int line, float) override { enemyLines.push_back(line); }
  void EnemyStopTalking() override {}
  void StartMusic() override { musicStarted = true; }
  bool MusicStarted() override { return musicStarted; }
  void PlayStealthMusic() override { ++stealthMusicSteps; }
  void Shake(float intensity, bool, float) override { shakes.push_back(intensity); }
  void SlowMotionDelay(float duration) override { slowMotions.push_back(duration); }
  df::GameObject* Rain() override { return rain.Get(); }
  // The lists are returned by reference: a character that adds or removes itself changes the very
  // vector the test looks at.
  std::vector<df::Ref<EnemyController>>& Enemies() override { return enemies; }
  std::vector<df::Ref<EnemyController>>& DeadEnemies() override { return deadEnemies; }
  std::vector<df::Ref<ZombieController>>& Zombies() override { return zombies; }
  std::vector<df::Ref<EnvironmentObject>>& RigidProps() override { return rigidProps; }
  std::vector<df::Ref<HeavyWeapon>>& HeavyWeapons() override { return heavyWeapons; }
  std::vector<df::Ref<df::GameObject>>& CoverPoses() override { return coverPoses; }
  std::vector<df::Ref<df::GameObject>>& StageTargets() override { return stageTargets; }
  float ShootRange() override { return shootRange; }
  void EnemyShown() override { ++enemiesShown; }
  void ZombieShown() override { ++zombiesShown; }
  void EnemyDied(bool spawned) override { deaths.push_back({true, spawned}); }
  void ZombieDied(bool spawned) override { deaths.push_back({false, spawned}); }
  void CheckStageEnd(SpawnEnemyType type, bool) override { stageEndChecks.push_back(type); }
  void StageSetup(bool) override {}
  bool ThereIsNoise() override { return thereIsNoise; }
  void SetNoise(bool n) override { thereIsNoise = n; }
  bool PlayerHasMoved() override { return playerMoved; }
  void PlayerMoved() override { playerMoved = true; }
  df::GameObject* EnemyBloodFX() override { return enemyBloodFX.Get(); }
  df::GameObject* ZombieBloodFX() override { return zombieBloodFX.Get(); }
  df::GameObject* NextZombieBlowFX() override { return nullptr; }
  df::GameObject* Ammo() override { return ammo.Get(); }
  void SpawnAmmo() override {}
  int DoubleMagazine() override { return doubleMagazine; }
  // Indexing the map creates a missing counter at 0, so a kind of coin nobody has added to reads
  // as 0.
  int Coins(CoinCounter c) override { return coins[c]; }
  void AddCoins(CoinCounter c, int amount) override { coins[c] += amount; }
  void UpdateCoinCount() override { ++coinCountUpdates; }
  // Unlike the other reports, this one is passed on: after counting, it has the HUD refresh
  // itself. The check lets tests without a HUD run the same code.
  void UpdatePlayerStats() override {
    ++playerStatsUpdates;
    if (hud) hud->UpdatePlayerStats();
  }

 private:
  df::Engine& _engine;
};

}  // namespace dftest
