#pragma once
// A burst of coins where the player scored a paying hit, from the level's pool of ten: an
// eleventh burst restarts the oldest.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

class GamePlayManager;

class CoinHit : public df::Component {
  DF_COMPONENT(CoinHit)
 public:
  df::Ref<GamePlayManager> _gamePlayManager;

  template <class V> void Fields(V&) {}

  void Awake() override;
  void CoinHitParticle(const df::Vec3& position);
};
