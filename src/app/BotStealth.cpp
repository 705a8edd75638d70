#include "app/BotStealth.h"

#include "game/enemies/EnemyController.h"
#include "game/player/PlayerController.h"

namespace {
constexpr float kSilentShotRange = 7.5f;
}  // namespace

std::optional<BotIntent> StealthIntent(const BotView& view, const PlayerController& player) {
  if (!player.stealthMode || !view.targeted) return std::nullopt;
  const EnemyController* guard = player._enemyController.Get();
  if (!guard || guard->_enemyState == EnemyState::Dead) return std::nullopt;
  // A single bolt at a walking guard rarely lands from far off: close in to where it does,
  // still outside the guard's sight.
  if (view.targetDistance > kSilentShotRange) return std::nullopt;
  BotIntent hold;
  hold.why = "holding still for a silent shot";
  return hold;
}
