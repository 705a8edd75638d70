#pragma once
// The few calls the characters make into the level session and the presentation that every
// character file shares: found-by-type helpers, sound by id and haptics.
#include "engine/core/MathUtil.h"
#include "game/audio/HapticKind.h"
#include "game/core/GameEnums.h"

class GamePlayManager;
class GlobalVars;
class PlayerController;
class MakeNoise;

namespace df {
class Component;
class GameObject;
}

namespace links {

// The character's own object: the one the stage registers, moves and shows. The controller
// may sit on it or on a child of it, depending on the template.
df::GameObject& CharacterRoot(df::Component& controller, GamePlayManager* gpm);

GamePlayManager* Session();
GlobalVars* Globals();
PlayerController* Player(GamePlayManager* gpm);
MakeNoise* Noise(GamePlayManager* gpm);

void PlaySFX(GamePlayManager* gpm, int id, float volume);
void Vibrate(HapticKind kind);
void Vibrate(float intensity, float sharpness);
void Vibrate(float intensity, float sharpness, float duration);
void Shake(GamePlayManager* gpm, float intensity, bool shakeY, float time);
void SlowMotionDelay(GamePlayManager* gpm, float duration);

// Stage bookkeeping and coin counters of the session.
void CheckStageEnd(GamePlayManager* gpm, SpawnEnemyType type, bool forceSpawnOne);
void StartMusic(GamePlayManager* gpm);
void UpdateCoinCount(GamePlayManager* gpm);
void UpdatePlayerStats(GamePlayManager* gpm);
void PlayStealthMusic(GamePlayManager* gpm);

bool SlowMotion();
bool SoundOn();

}  // namespace links
