#include "game/audio/AnimationSounEvents.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/audio/MakeNoise.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"

DF_COMPONENT_IMPL(AnimationSounEvents)

#include "game/enemies/EnemyController.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

void AnimationSounEvents::Setup() {
  _gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  _makeNoise = df::TheWorld().FindObjectOfType<MakeNoise>();
  _playerController = GetComponent<PlayerController>();
  _enemyController = GetComponent<EnemyController>();
  _zombieController = GetComponent<ZombieController>();
}

float AnimationSounEvents::VolumeFactor() const {
  if (_playerController) return 1.0f;
  if (ZombieController* z = _zombieController.Get()) return Utilitiess::CalculateVolume(z->_targetDistance);
  if (EnemyController* e = _enemyController.Get()) return Utilitiess::CalculateVolume(e->_targetDistance);
  return 1.0f;
}

void AnimationSounEvents::FootStep() {
  if (!_gamePlayManager) Setup();
  GamePlayManager* gpm = _gamePlayManager.Get();
  if (PlayerController* p = _playerController.Get()) {
    // Running wears the speed and stamina boosts down, a step at a time.
    GlobalVars* g = df::TheWorld().FindObjectOfType<GlobalVars>();
    if (g && g->gameData && g->gameConfig) {
      auto& data = *g->gameData;
      const auto& dyn = g->gameConfig->dynamicConfig;
      data.speedProgress = std::max(0.0f, data.speedProgress - dyn.speedDowner);
      data.staminaProgress = std::max(0.0f, data.staminaProgress - dyn.staminaDowner);
      if (gpm) gpm->UpdatePlayerStats();
    }
    if (p->_footStepMagnitude < 0.01f) return;
  }
  int id = 6;
  if (gpm)
    if (LevelManager* lm = gpm->_levelManager.Get()) {
      if (lm->weather == decltype(lm->weather)::Snow) id = 55;
      else if (lm->weather == decltype(lm->weather)::RainAndThunder) id = 56;
    }
  if (MakeNoise* mn = _makeNoise.Get()) mn->PlaySFX(id, VolumeFactor());
}

void AnimationSounEvents::Drop() {
  if (!_gamePlayManager) Setup();
  if (MakeNoise* mn = _makeNoise.Get()) mn->PlaySFX(7, VolumeFactor());
}

void AnimationSounEvents::Sounds(int a, int b, int c) {
  if (MakeNoise* mn = _makeNoise.Get()) {
    mn->PlaySFX(a, 1.0f);
    mn->PlaySFX(b, 1.0f);
    mn->PlaySFX(c, 1.0f);
  }
}

namespace {
PlayerController* LevelPlayer(const df::Ref<GamePlayManager>& gpm) {
  GamePlayManager* g = gpm.Get();
  return g ? g->_playerController.Get() : nullptr;
}
}  // namespace

void AnimationSounEvents::WMKnifeS() {
  if (!_gamePlayManager) Setup();
  Sounds(13, 69, 3);
  if (PlayerController* p = LevelPlayer(_gamePlayManager)) p->WeaponMeleeStep();
}

void AnimationSounEvents::WMKnifeE() {
  if (!_gamePlayManager) Setup();
  Sounds(13, 69, 3);
  if (PlayerController* p = LevelPlayer(_gamePlayManager)) p->WeaponMeleeEnd();
}

void AnimationSounEvents::WMHitS() {
  if (!_gamePlayManager) Setup();
  Sounds(13, 12, 3);
  if (PlayerController* p = LevelPlayer(_gamePlayManager)) p->WeaponMeleeStep();
}

void AnimationSounEvents::WMHitE() {
  if (!_gamePlayManager) Setup();
  Sounds(13, 12, 3);
  if (PlayerController* p = LevelPlayer(_gamePlayManager)) p->WeaponMeleeEnd();
}


