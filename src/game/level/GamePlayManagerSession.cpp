// GamePlayManager as the level session: the calls characters, props and the HUD make.
#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/camera/CamShake.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/camera/CamFollow.h"
#include "game/enemies/EnemyVoices.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelManager.h"
#include "game/player/Grenade.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerVoice.h"

// Makes this object the engine's LevelSession, through which other code can reach the level until
// OnDestroy withdraws it.
void GamePlayManager::Awake() { df::Engine::Current().SetService<LevelSession>(this); }

// The engine may already be gone at shutdown, so nothing here may use it before the test.
void GamePlayManager::OnDestroy() {
  if (!df::Engine::HasCurrent()) return;
  df::Engine& engine = df::Engine::Current();
  // Another session may have registered since; only this object's own entry is cleared.
  if (engine.GetService<LevelSession>() == this) engine.SetService<LevelSession>(nullptr);
  // The atmosphere's grade belongs to the level; the menus draw ungraded.
  if (df::RenderSettings* rs = df::RenderSettings::Current()) rs->colorGrade = df::ColorGrade{};
}

// This getter and those below return null while their reference is empty, so callers have to test
// the result.
PlayerController* GamePlayManager::Player() { return _playerController.Get(); }
void GamePlayManager::SetPlayer(PlayerController* player) { _playerController = player; }
GameUIManager* GamePlayManager::Hud() { return _gameUIManager.Get(); }
LevelManager* GamePlayManager::Level() { return _levelManager.Get(); }
CamFollow* GamePlayManager::FollowCamera() { return _camFollow.Get(); }
CamSlowMotionDelay* GamePlayManager::SlowMotion() { return _camSlowMotionDelay.Get(); }
Grenade* GamePlayManager::PlayerGrenade() { return _playerGrenade.Get(); }
Grenade* GamePlayManager::EnemyGrenade() { return _enemyGrenade.Get(); }

// The search also covers inactive objects. Its result is not stored, so it is repeated on each
// call until _makeNoise is set.
MakeNoise* GamePlayManager::Noise() {
  if (_makeNoise) return _makeNoise.Get();
  return df::TheWorld().FindObjectOfType<MakeNoise>(true);
}

void GamePlayManager::PlaySFX(SoundId id, float volume) {
  if (MakeNoise* noise = Noise()) noise->PlaySFX(static_cast<int>(id), volume);
}

// Tells only whether a voice exists; the speech calls below do nothing without one.
bool GamePlayManager::PlayerCanSpeak() { return static_cast<bool>(_PlayerVoice); }
void GamePlayManager::PlayerSpeech(int line) {
  if (_PlayerVoice) _PlayerVoice->Speech(line);
}
void GamePlayManager::PlayerStopTalking() {
  if (_PlayerVoice) _PlayerVoice->StopTalking();
}
void GamePlayManager::EnemySpeech(int line, float volume) {
  if (_EnemyVoices) _EnemyVoices->Speech(line, volume);
}
void GamePlayManager::EnemyStopTalking() {
  if (_EnemyVoices) _EnemyVoices->StopTalking();
}

bool GamePlayManager::MusicStarted() { return musicStart; }

// Searches the scene when no music player is stored, as Shake and SlowMotionDelay do for theirs;
// finding none, it does nothing.
void GamePlayManager::PlayStealthMusic() {
  GiveMeTheMusic* music = _giveMeTheMusic ? _giveMeTheMusic.Get() : df::TheWorld().FindObjectOfType<GiveMeTheMusic>();
  if (music) music->PlayStealthMusic();
}

void GamePlayManager::EndMusic() {
  if (_giveMeTheMusic) EndTheMusic(*_giveMeTheMusic);
}

void GamePlayManager::Shake(float intensity, bool shakeY, float time) {
  CamShake* shake = _camShake ? _camShake.Get() : df::TheWorld().FindObjectOfType<CamShake>();
  if (shake) shake->Shake(intensity, shakeY, time);
}

void GamePlayManager::SlowMotionDelay(float duration) {
  CamSlowMotionDelay* slow =
      _camSlowMotionDelay ? _camSlowMotionDelay.Get() : df::TheWorld().FindObjectOfType<CamSlowMotionDelay>();
  if (slow) slow->StartSlowMotionDelay(duration);
}

void GamePlayManager::EndSlowMotion() {
  if (_camSlowMotionDelay) _camSlowMotionDelay->EndMotionEffect();
}

// These return the members themselves, so a caller's additions and removals change the session's
// own lists, and a list must not be changed while it is being looped over.
std::vector<df::Ref<EnemyController>>& GamePlayManager::Enemies() { return _allEnemies; }
std::vector<df::Ref<EnemyController>>& GamePlayManager::DeadEnemies() { return _deathEnemies; }
std::vector<df::Ref<ZombieController>>& GamePlayManager::Zombies() { return _allZombies; }
std::vector<df::Ref<EnvironmentObject>>& GamePlayManager::RigidProps() { return _allRigidEnvironments; }
std::vector<df::Ref<HeavyWeapon>>& GamePlayManager::HeavyWeapons() { return heavyWeapons; }
std::vector<df::Ref<df::GameObject>>& GamePlayManager::CoverPoses() { return coverPoses; }
std::vector<df::Ref<df::GameObject>>& GamePlayManager::StageTargets() { return _stageTargets; }
float GamePlayManager::ShootRange() { return shootRange; }

// Must be called once for each appearance, to match the one decrement at death, or the active
// counts drift.
void GamePlayManager::EnemyShown() { activeEnemies += 1; }
void GamePlayManager::ZombieShown() { activeZombies += 1; }

// With three enemies shown, the death of a spawned one leaves activeEnemies at 2 and adds 1 to
// spawnedEnemyKilledCount; any other death lowers only activeEnemies.
void GamePlayManager::EnemyDied(bool spawned) {
  activeEnemies -= 1;
  if (spawned) spawnedEnemyKilledCount += 1;
}

void GamePlayManager::ZombieDied(bool spawned) {
  activeZombies -= 1;
  if (spawned) spawnedZombieKilledCount += 1;
}

bool GamePlayManager::ThereIsNoise() { return _thereIsNoise; }
void GamePlayManager::SetNoise(bool noise) { _thereIsNoise = noise; }
bool GamePlayManager::PlayerHasMoved() { return _playerInput; }
void GamePlayManager::PlayerMoved() { _playerInput = true; }

df::GameObject* GamePlayManager::EnemyBloodFX() { return _enemyBloodFX.Get(); }
df::GameObject* GamePlayManager::ZombieBloodFX() { return _zombieBloodFX.Get(); }

// Hands out the pool in turn: with three effects the indexes run 0, 1, 2, 0. After a full round an
// effect is given again whether or not it has finished.
df::GameObject* GamePlayManager::NextZombieBlowFX() {
  if (_zombieBlowFXs.empty()) return nullptr;
  const int count = static_cast<int>(_zombieBlowFXs.size());
  if (_zombieBlowFxIndex < 0 || _zombieBlowFxIndex >= count) _zombieBlowFxIndex = 0;
  df::GameObject* fx = _zombieBlowFXs[static_cast<size_t>(_zombieBlowFxIndex)].Get();
  _zombieBlowFxIndex += 1;
  if (_zombieBlowFxIndex >= count) _zombieBlowFxIndex = 0;
  return fx;
}

df::GameObject* GamePlayManager::NextCoinHitParticle() {
  if (_coinHitParticles.empty()) return nullptr;
  const int count = static_cast<int>(_coinHitParticles.size());
  if (_coinHitParticleIndex < 0 || _coinHitParticleIndex >= count) _coinHitParticleIndex = 0;
  df::GameObject* fx = _coinHitParticles[static_cast<size_t>(_coinHitParticleIndex)].Get();
  // With ten bursts, 9 is followed by (9 + 1) % 10 = 0; the empty test above keeps count from
  // being zero.
  _coinHitParticleIndex = (_coinHitParticleIndex + 1) % count;
  return fx;
}

df::GameObject* GamePlayManager::Ammo() { return _ammo.Get(); }
df::GameObject* GamePlayManager::Rain() { return rain.Get(); }
int GamePlayManager::DoubleMagazine() { return doubleMagazine; }

// Reading, adding and setting share this one mapping, so a new counter needs its own case; a value
// without one lands on the video bonus.
int& GamePlayManager::CoinRef(CoinCounter counter) {
  switch (counter) {
    case CoinCounter::targetKill: return _targetKillcoinCount;
    case CoinCounter::accurateShot: return _accurateShotCoinCount;
    case CoinCounter::headShot: return _headShotCoinCount;
    case CoinCounter::levelCompleted: return _levelCompletedCoinCount;
    // The total is a stored number that UpdateCoinCount overwrites with the sum of the four
    // counters above, so coins added straight to it are lost then.
    case CoinCounter::total: return _totalCoinCount;
    case CoinCounter::videoBonus: break;
  }
  return _videoBonusCoinCount;
}

int GamePlayManager::Coins(CoinCounter counter) { return CoinRef(counter); }
// Changes one counter only: after adding 5 to headShot the total stays as it was until
// UpdateCoinCount runs.
void GamePlayManager::AddCoins(CoinCounter counter, int amount) { CoinRef(counter) += amount; }
void GamePlayManager::SetCoins(CoinCounter counter, int amount) { CoinRef(counter) = amount; }
