#pragma once
// What characters, props, the HUD and stage events ask of the running level: who is in it,
// sounds and voices, camera effects, the stage's lists and counts, death reports, pools and
// coins. `GamePlayManager` is the level's implementation and registers itself as the engine
// service while it lives; tests stand in their own to drive a character without a level.
#include <vector>

#include "engine/core/Ref.h"
#include "game/audio/SoundId.h"
#include "game/core/GameEnums.h"

namespace df {
class Component;
class GameObject;
}
class PlayerController;
class EnemyController;
class ZombieController;
class EnvironmentObject;
class HeavyWeapon;
class GameUIManager;
class LevelManager;
class CamFollow;
class CamSlowMotionDelay;
class Grenade;
class MakeNoise;
struct Stage;

// The level's coin counters, paid out by the HUD at the level's end.
enum class CoinCounter { targetKill, accurateShot, headShot, levelCompleted, total, videoBonus };

class LevelSession {
 public:
  virtual ~LevelSession() = default;

  // The running level's session, or nullptr outside a level.
  static LevelSession* Current();
  // The player: the session's, or outside a level the scene's only one.
  static PlayerController* FindPlayer();
  // The character's own object: the one the stage registers, moves and shows. The controller
  // may sit on it or on a child of it, depending on the template.
  static df::GameObject& CharacterRoot(df::Component& controller, LevelSession* session);

  // Who and what is in the level; each may be missing.
  virtual PlayerController* Player() = 0;
  virtual GameUIManager* Hud() = 0;
  virtual LevelManager* Level() = 0;
  // The stage being played, or nullptr once every stage is done.
  virtual Stage* CurrentStage() = 0;
  virtual CamFollow* FollowCamera() = 0;
  virtual CamSlowMotionDelay* SlowMotion() = 0;
  virtual Grenade* PlayerGrenade() = 0;
  virtual Grenade* EnemyGrenade() = 0;
  virtual MakeNoise* Noise() = 0;

  // Sounds, voices and music.
  virtual void PlaySFX(SoundId id, float volume) = 0;
  virtual bool PlayerCanSpeak() = 0;
  virtual void PlayerSpeech(int line) = 0;
  virtual void PlayerStopTalking() = 0;
  virtual void EnemySpeech(int line, float volume) = 0;
  virtual void EnemyStopTalking() = 0;
  virtual void StartMusic() = 0;
  virtual bool MusicStarted() = 0;
  virtual void PlayStealthMusic() = 0;

  // Camera effects.
  virtual void Shake(float intensity, bool shakeY, float time) = 0;
  virtual void SlowMotionDelay(float duration) = 0;
  // The weather effect the camera carries along, if the level has one.
  virtual df::GameObject* Rain() = 0;

  // The current stage's lists: characters and props register themselves, deaths leave.
  virtual std::vector<df::Ref<EnemyController>>& Enemies() = 0;
  virtual std::vector<df::Ref<EnemyController>>& DeadEnemies() = 0;
  virtual std::vector<df::Ref<ZombieController>>& Zombies() = 0;
  virtual std::vector<df::Ref<EnvironmentObject>>& RigidProps() = 0;
  virtual std::vector<df::Ref<HeavyWeapon>>& HeavyWeapons() = 0;
  virtual std::vector<df::Ref<df::GameObject>>& CoverPoses() = 0;
  // The character objects that must die for the stage to end.
  virtual std::vector<df::Ref<df::GameObject>>& StageTargets() = 0;
  virtual float ShootRange() = 0;

  // Showing and death of stage characters; the session counts them and may end the stage.
  virtual void EnemyShown() = 0;
  virtual void ZombieShown() = 0;
  virtual void EnemyDied(bool spawned) = 0;
  virtual void ZombieDied(bool spawned) = 0;
  virtual void CheckStageEnd(SpawnEnemyType spawnEnemyType, bool forceSpawnOne) = 0;
  // The player walked into the next-stage trigger.
  virtual void StageSetup(bool loadStage) = 0;

  // The player has made noise in this stage / has moved since the level began.
  virtual bool ThereIsNoise() = 0;
  virtual void SetNoise(bool noise) = 0;
  virtual bool PlayerHasMoved() = 0;
  virtual void PlayerMoved() = 0;

  // Pools: effects and the single ammunition pick-up.
  virtual df::GameObject* EnemyBloodFX() = 0;
  virtual df::GameObject* ZombieBloodFX() = 0;
  // The next zombie explosion of the pool, or nullptr when the pool is empty.
  virtual df::GameObject* NextZombieBlowFX() = 0;
  virtual df::GameObject* Ammo() = 0;
  virtual void SpawnAmmo() = 0;
  // Multiplies the rounds of every ammunition pick-up.
  virtual int DoubleMagazine() = 0;

  // Coins and the HUD's counters of them.
  virtual int Coins(CoinCounter counter) = 0;
  virtual void AddCoins(CoinCounter counter, int amount) = 0;
  virtual void UpdateCoinCount() = 0;
  virtual void UpdatePlayerStats() = 0;
};
