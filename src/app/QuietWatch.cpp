#include "app/QuietWatch.h"

void QuietWatch::Look(const BotView& view) {
  if (!view.inLevel || view.levelFinished) {
    _foes = -1;
    return;
  }
  const auto [health, count] = TallyStageFoes(view);
  // A new stage, a death, any lost health or nothing left to fight restarts the clock.
  const bool changed = view.stage != _stage || count != _foes || health < _foeHealth - 0.01f ||
                       view.health < _playerHealth - 0.01f;
  if (changed || count == 0) _quietSince = view.time;
  if (view.time - _quietSince > longest) {
    longest = view.time - _quietSince;
    stage = view.stage;
    where = view.player;
  }
  _stage = view.stage;
  _foes = count;
  _foeHealth = health;
  _playerHealth = view.health;
}
