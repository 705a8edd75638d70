#include "app/BotScripted.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "game/core/GameLayers.h"
#include "game/enemies/EnemyController.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"

namespace {
// Outside the guard's 60-degree view cone with some room to spare.
constexpr float kBehindCos = 0.35f;
// Kept between the player and a guard who faces him, beyond his sight range.
constexpr float kSightMargin = 3.0f;

float Flat(const df::Vec3& a, const df::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

namespace {

std::optional<BotIntent> StealthIntent(const BotView& view, const PlayerController& player) {
  if (!player.stealthMode) return std::nullopt;
  const EnemyController* guard = player._enemyController.Get();
  if (!guard || guard->_enemyState == EnemyState::Dead) return std::nullopt;
  const df::Vec3 at = guard->transform().position();
  const float distance = Flat(at, view.player);
  BotIntent i;
  i.move = true;
  i.goal = at;
  i.stopDistance = 0.8f;
  df::Vec3 toPlayer(view.player.x - at.x, 0.0f, view.player.z - at.z);
  const float length = std::hypot(toPlayer.x, toPlayer.z);
  if (length > 1e-3f) toPlayer /= length;
  df::Vec3 facing = guard->transform().forward();
  facing.y = 0.0f;
  const float f = std::hypot(facing.x, facing.z);
  if (f > 1e-3f) facing /= f;
  const bool facesPlayer = facing.x * toPlayer.x + facing.z * toPlayer.z > kBehindCos;
  if (guard->_pasif || !facesPlayer) {
    i.why = "closing in behind a guard";
    return i;
  }
  const float keep = guard->_targetSeeRange + kSightMargin;
  if (distance < keep) {
    i.goal = at + toPlayer * (keep + 1.0f);
    i.stopDistance = 0.3f;
    i.direct = true;
    i.why = "backing out of a guard's sight";
    return i;
  }
  BotIntent hold;
  hold.why = "waiting for a guard to turn his back";
  return hold;
}

std::optional<BotIntent> EventVolumeIntent(const BotView& view, LevelSession& session) {
  if (view.nextStage || session.StageTargets().empty()) return std::nullopt;
  for (const BotFoe& f : view.foes) {
    if (f.stageTarget) return std::nullopt;
  }
  LevelManager* level = session.Level();
  if (!level || view.stage < 0 || view.stage >= static_cast<int>(level->levelStages.size())) return std::nullopt;
  df::GameObject* stage = level->levelStages[static_cast<size_t>(view.stage)].Get();
  if (!stage) return std::nullopt;
  static std::vector<EventingScript*> scripts;
  scripts.clear();
  stage->GetComponentsInChildren(scripts);
  std::optional<df::Vec3> best;
  for (const EventingScript* e : scripts) {
    const df::GameObject& go = e->gameObject();
    if (!go.activeInHierarchy() || !go.CompareTag(GameTags::kAmmoOffer)) continue;
    const df::Vec3 p = go.transform().position();
    if (!best || Flat(p, view.player) < Flat(*best, view.player)) best = p;
  }
  if (!best) return std::nullopt;
  BotIntent i;
  i.move = true;
  i.goal = *best;
  i.why = "into the stage's event volume";
  return i;
}

}  // namespace

std::optional<BotIntent> ScriptedPlayIntent(const BotView& view, LevelSession& session) {
  if (PlayerController* player = session.Player()) {
    if (auto stealth = StealthIntent(view, *player)) return stealth;
  }
  return EventVolumeIntent(view, session);
}
