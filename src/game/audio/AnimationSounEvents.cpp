/*
 * Turns events from a character's animation clips into effect requests to the scene's MakeNoise.
 * Each handler runs Setup on first use, because VolumeFactor and Sounds read the references it
 * caches. Footsteps and body drops get a distance-based volume for zombies and enemies, while the
 * finishing-move strikes play at full volume and then drive the level player's melee move.
 */
#include "game/audio/AnimationSounEvents.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/audio/MakeNoise.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"

DF_COMPONENT_IMPL(AnimationSounEvents)

#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

void AnimationSounEvents::Setup() {
  // Set before the lookups, so a reference that is not found here is not searched for again by the
  // handlers.
  _setUp = true;
  _makeNoise = df::TheWorld().FindObjectOfType<MakeNoise>();
  _playerController = GetComponent<PlayerController>();
  _enemyController = GetComponent<EnemyController>();
  _zombieController = GetComponent<ZombieController>();
}

// The order decides the result: a player is heard at full volume, and an object with both other
// controllers uses the zombie's target distance. With no controller the factor is 1.
float AnimationSounEvents::VolumeFactor() const {
  if (_playerController) return 1.0f;
  if (ZombieController* z = _zombieController.Get()) return Utilitiess::CalculateVolume(z->_targetDistance);
  if (EnemyController* e = _enemyController.Get()) return Utilitiess::CalculateVolume(e->_targetDistance);
  return 1.0f;
}

void AnimationSounEvents::FootStep() {
  if (!_setUp) Setup();
  LevelSession* session = LevelSession::Current();
  if (PlayerController* p = _playerController.Get()) {
    // Running wears the speed and stamina boosts down, a step at a time.
    GlobalVars* g = df::TheWorld().FindObjectOfType<GlobalVars>();
    if (g && g->gameData && g->gameConfig) {
      auto& data = *g->gameData;
      const auto& dyn = g->gameConfig->dynamicConfig;
      // The clamp keeps progress from going negative: 0.03 less a speedDowner of 0.05 gives 0, not
      // -0.02.
      data.speedProgress = std::max(0.0f, data.speedProgress - dyn.speedDowner);
      data.staminaProgress = std::max(0.0f, data.staminaProgress - dyn.staminaDowner);
      if (session) session->UpdatePlayerStats();
    }
    // Tested after the boosts are worn, so a step below 0.01 makes no sound but still costs speed
    // and stamina.
    if (p->_footStepMagnitude < 0.01f) return;
  }
  SoundId id = SoundId::Footstep;
  // Without a session or a level the plain footstep stays chosen.
  if (LevelManager* lm = session ? session->Level() : nullptr) {
    if (lm->weather == decltype(lm->weather)::Snow) id = SoundId::FootstepSnow;
    else if (lm->weather == decltype(lm->weather)::RainAndThunder) id = SoundId::FootstepStorm;
  }
  if (MakeNoise* mn = _makeNoise.Get()) mn->PlaySFX(id, VolumeFactor());
}

void AnimationSounEvents::Drop() {
  if (!_setUp) Setup();
  if (MakeNoise* mn = _makeNoise.Get()) mn->PlaySFX(SoundId::BodyDrop, VolumeFactor());
}

// Does not call Setup itself; callers must have done so, or _makeNoise is still null and nothing
// plays.
void AnimationSounEvents::Sounds(SoundId a, SoundId b, SoundId c) {
  if (MakeNoise* mn = _makeNoise.Get()) {
    mn->PlaySFX(a, 1.0f);
    mn->PlaySFX(b, 1.0f);
    mn->PlaySFX(c, 1.0f);
  }
}

namespace {
// Goes through the session, so a strike event reaches the player even when this object has no
// PlayerController.
PlayerController* LevelPlayer() {
  LevelSession* session = LevelSession::Current();
  return session ? session->Player() : nullptr;
}
}  // namespace

void AnimationSounEvents::WMKnifeS() {
  if (!_setUp) Setup();
  Sounds(SoundId::MeleeSwing, SoundId::KnifeStrike, SoundId::EnemyHit);
  if (PlayerController* p = LevelPlayer()) p->WeaponMeleeStep();
}

void AnimationSounEvents::WMKnifeE() {
  if (!_setUp) Setup();
  Sounds(SoundId::MeleeSwing, SoundId::KnifeStrike, SoundId::EnemyHit);
  if (PlayerController* p = LevelPlayer()) p->WeaponMeleeEnd();
}

void AnimationSounEvents::WMHitS() {
  if (!_setUp) Setup();
  Sounds(SoundId::MeleeSwing, SoundId::MeleeBlow, SoundId::EnemyHit);
  if (PlayerController* p = LevelPlayer()) p->WeaponMeleeStep();
}

void AnimationSounEvents::WMHitE() {
  if (!_setUp) Setup();
  Sounds(SoundId::MeleeSwing, SoundId::MeleeBlow, SoundId::EnemyHit);
  if (PlayerController* p = LevelPlayer()) p->WeaponMeleeEnd();
}


