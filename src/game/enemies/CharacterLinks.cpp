/*
 * Gives character code shortcuts to the level session, sound, haptics and camera effects that
 * tolerate missing objects. Sound, shake, slow motion and stealth music use the session's own
 * reference when it is set and search the world otherwise. The stage, music-start and counter
 * calls do nothing without a session. Haptics and the two state queries go through GlobalVars
 * instead.
 */
#include "game/enemies/CharacterLinks.h"

#include "engine/core/Engine.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/VibrationController.h"
#include "game/camera/CamShake.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/core/GlobalVars.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/PlayerController.h"

namespace links {

// Walks up from the controller and returns the first object registered in _stageTargets. If none
// matches, the hierarchy decides: the controller's own object when it has no parent or sits
// directly under a stage's object root, otherwise its parent.
df::GameObject& CharacterRoot(df::Component& controller, GamePlayManager* gpm) {
  df::GameObject& own = controller.gameObject();
  if (gpm) {
    for (df::Transform* t = &own.transform(); t; t = t->parent()) {
      df::GameObject* go = &t->gameObject();
      for (auto& target : gpm->_stageTargets) {
        if (target.Get() == go) return *go;
      }
    }
  }
  df::Transform* parent = own.transform().parent();
  // An object at the top of the scene has nothing above it to be its root.
  if (!parent) return own;
  // Directly under a stage's object root: the controller is on the character's root itself.
  if (gpm && gpm->_levelManager) {
    // Without this check a controller placed on the character's root would return the stage's
    // container, and whatever the caller did to the character would hit the whole stage.
    for (const Stage& stage : gpm->_levelManager->stages) {
      if (stage.stageObjects.Get() == &parent->gameObject()) return own;
    }
  }
  return parent->gameObject();
}

GamePlayManager* Session() { return df::TheWorld().FindObjectOfType<GamePlayManager>(); }

GlobalVars* Globals() { return df::TheWorld().FindObjectOfType<GlobalVars>(true); }

// The session's reference comes first because it spares a search of the world; gpm may be null.
PlayerController* Player(GamePlayManager* gpm) {
  if (gpm && gpm->_playerController) return gpm->_playerController.Get();
  return df::TheWorld().FindObjectOfType<PlayerController>();
}

MakeNoise* Noise(GamePlayManager* gpm) {
  if (gpm && gpm->_makeNoise) return gpm->_makeNoise.Get();
  return df::TheWorld().FindObjectOfType<MakeNoise>(true);
}

void PlaySFX(GamePlayManager* gpm, int id, float volume) {
  if (MakeNoise* noise = Noise(gpm)) noise->PlaySFX(id, volume);
}

namespace {
// Null when there is no GlobalVars or it has no controller; each Vibrate overload then does
// nothing.
VibrationController* Haptics() {
  GlobalVars* gv = Globals();
  return gv ? gv->vibrationController.Get() : nullptr;
}
}  // namespace

void Vibrate(HapticKind kind) {
  if (auto* h = Haptics()) h->Vibrate(kind);
}
void Vibrate(float intensity, float sharpness) {
  if (auto* h = Haptics()) h->Vibrate(intensity, sharpness);
}
void Vibrate(float intensity, float sharpness, float duration) {
  if (auto* h = Haptics()) h->Vibrate(intensity, sharpness, duration);
}

void Shake(GamePlayManager* gpm, float intensity, bool shakeY, float time) {
  // The conditional groups as (gpm && gpm->_camShake) ? reference : search, so a null gpm is never
  // dereferenced.
  CamShake* shake = gpm && gpm->_camShake ? gpm->_camShake.Get() : df::TheWorld().FindObjectOfType<CamShake>();
  if (shake) shake->Shake(intensity, shakeY, time);
}

void SlowMotionDelay(GamePlayManager* gpm, float duration) {
  CamSlowMotionDelay* slow = gpm && gpm->_camSlowMotionDelay ? gpm->_camSlowMotionDelay.Get()
                                                             : df::TheWorld().FindObjectOfType<CamSlowMotionDelay>();
  if (slow) slow->StartSlowMotionDelay(duration);
}

void CheckStageEnd(GamePlayManager* gpm, SpawnEnemyType type, bool forceSpawnOne) {
  if (gpm) gpm->CheckStageEnd(type, forceSpawnOne);
}

void StartMusic(GamePlayManager* gpm) {
  if (gpm) gpm->StartMusic();
}

void UpdateCoinCount(GamePlayManager* gpm) {
  if (gpm) gpm->UpdateCoinCount();
}

void UpdatePlayerStats(GamePlayManager* gpm) {
  if (gpm) gpm->UpdatePlayerStats();
}

void PlayStealthMusic(GamePlayManager* gpm) {
  GiveMeTheMusic* music = gpm && gpm->_giveMeTheMusic ? gpm->_giveMeTheMusic.Get()
                                                      : df::TheWorld().FindObjectOfType<GiveMeTheMusic>();
  if (music) music->PlayStealthMusic();
}

// False when there is no GlobalVars.
bool SlowMotion() {
  GlobalVars* gv = Globals();
  return gv && gv->slowMotionEffect;
}

// Sound counts as on until a loaded record says otherwise, so a scene run without GlobalVars or
// gameData is still heard.
bool SoundOn() {
  GlobalVars* gv = Globals();
  return !gv || !gv->gameData || gv->gameData->soundOn;
}

}  // namespace links
