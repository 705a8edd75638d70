// The level's coin counters and the pay at its end.
#include "game/level/GamePlayManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/GlobalVars.h"
#include "game/hud/GameUIManager.h"

void GamePlayManager::UpdateCoinCount() {
  _totalCoinCount = EarnedCoinCount();
  // Coins that come in after the level's end was paid (a kill landing just after the
  // player's death) are paid as they come rather than shown and lost.
  if (levelFinished && _paidCoinCount >= 0 && _totalCoinCount > _paidCoinCount) {
    if (globalVars && globalVars->gameData) globalVars->gameData->coinCount += _totalCoinCount - _paidCoinCount;
    _paidCoinCount = _totalCoinCount;
  }
  if (_gameUIManager) _gameUIManager->UpdateCoinCountText();
}

int GamePlayManager::EarnedCoinCount() const {
  return _targetKillcoinCount + _accurateShotCoinCount + _headShotCoinCount + _levelCompletedCoinCount;
}

void GamePlayManager::UpdateLevelCompletedCoinCount() {
  int a = 0;
  if (globalVars && globalVars->gameConfig) {
    const auto& prices = globalVars->gameConfig->dynamicConfig.weaponMenuWeaponPrices;
    if (prices.size() > 1) a = prices[1] / 4;
  }
  const int low = std::max(a - _totalCoinCount, 0);
  // An empty range (low == a) gives a itself.
  const int bonus = low < a ? df::Engine::Current().random.Range(low, a) : a;
  _levelCompletedCoinCount = bonus;
  _totalCoinCount += bonus;
}
