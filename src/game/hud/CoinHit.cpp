/*
 * Moves a pooled coin burst to one unit above the given position and restarts it. The manager is
 * looked up in Awake and again on a later call if it is not held; without it nothing is shown.
 */
#include "game/hud/CoinHit.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/level/GamePlayManager.h"

DF_COMPONENT_IMPL(CoinHit)

void CoinHit::Awake() { _gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>(); }

void CoinHit::CoinHitParticle(const df::Vec3& position) {
  if (!_gamePlayManager) _gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  GamePlayManager* gpm = _gamePlayManager.Get();
  df::GameObject* burst = gpm ? gpm->NextCoinHitParticle() : nullptr;
  if (!burst) return;
  // Hidden first so a burst still playing starts over at the new place.
  burst->SetActive(false);
  burst->transform().SetPosition(position + df::Vec3(0.0f, 1.0f, 0.0f));
  burst->SetActive(true);
}
