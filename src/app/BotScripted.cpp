#include "app/BotScripted.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "game/core/GameLayers.h"
#include "game/enemies/EnemyController.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSession.h"
#include "game/player/KillPlayer.h"
#include "engine/core/World.h"
#include "game/player/PlayerController.h"

namespace {
// Outside the guard's 60-degree view cone with some room to spare.
constexpr float kBehindCos = 0.35f;
// Kept between the player and a guard who faces him, beyond his sight range.
constexpr float kSightMargin = 3.0f;
// A guard who turns round this near is rushed instead: he needs more than a second to be
// sure of what he sees, and the blow lands sooner than backing off gets out of his sight.
constexpr float kRushDistance = 4.0f;
// How far from a kill volume's centre the bot keeps.
constexpr float kKillVolumeRoom = 4.0f;

float Flat(const df::Vec3& a, const df::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

namespace {

// Whether the guard at `at` looking along `forward` has the player in his view cone.
bool Faces(const df::Vec3& at, df::Vec3 forward, const df::Vec3& player) {
  df::Vec3 to(player.x - at.x, 0.0f, player.z - at.z);
  const float length = std::hypot(to.x, to.z);
  forward.y = 0.0f;
  const float f = std::hypot(forward.x, forward.z);
  if (length < 1e-3f || f < 1e-3f) return true;
  return (forward.x * to.x + forward.z * to.z) / (length * f) > kBehindCos;
}

std::optional<BotIntent> StealthIntent(const BotView& view, const PlayerController& player,
                                       LevelSession& session) {
  if (!player.stealthMode) return std::nullopt;
  // First keep out of every watching guard's sight, not only the one in the sights.
  for (const auto& ref : session.Enemies()) {
    const EnemyController* e = ref.Get();
    if (!e || e->_pasif || e->_enemyState == EnemyState::Dead || !e->gameObject().activeInHierarchy()) continue;
    const df::Vec3 at = e->transform().position();
    const float keep = e->_targetSeeRange + kSightMargin;
    const float distance = Flat(at, view.player);
    if (distance >= keep || !Faces(at, e->transform().forward(), view.player)) continue;
    if (distance < kRushDistance) {
      BotIntent rush;
      rush.move = true;
      rush.goal = at;
      rush.stopDistance = 0.8f;
      rush.why = "rushing a guard who turned round";
      return rush;
    }
    df::Vec3 away(view.player.x - at.x, 0.0f, view.player.z - at.z);
    const float length = std::hypot(away.x, away.z);
    away = length > 1e-3f ? away / length : df::Vec3(0.0f, 0.0f, -1.0f);
    BotIntent back;
    back.move = true;
    back.direct = true;
    back.goal = at + away * (keep + 1.0f);
    back.stopDistance = 0.3f;
    back.why = "backing out of a guard's sight";
    return back;
  }
  const EnemyController* guard = player._enemyController.Get();
  if (!guard || guard->_enemyState == EnemyState::Dead) return std::nullopt;
  const df::Vec3 at = guard->transform().position();
  if (guard->_pasif || !Faces(at, guard->transform().forward(), view.player)) {
    BotIntent chase;
    chase.move = true;
    chase.goal = at;
    chase.stopDistance = 0.8f;
    chase.why = "closing in behind a guard";
    return chase;
  }
  BotIntent hold;
  hold.why = "waiting for a guard to turn his back";
  return hold;
}

std::optional<BotIntent> EventVolumeIntent(const BotView& view, LevelSession& session,
                                           std::vector<EventingScript*>& scripts) {
  if (view.nextStage || session.StageTargets().empty()) return std::nullopt;
  for (const BotFoe& f : view.foes) {
    if (f.stageTarget) return std::nullopt;
  }
  LevelManager* level = session.Level();
  if (!level || view.stage < 0 || view.stage >= static_cast<int>(level->levelStages.size())) return std::nullopt;
  df::GameObject* stage = level->levelStages[static_cast<size_t>(view.stage)].Get();
  if (!stage) return std::nullopt;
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

// A kill volume (a crusher's jaws) is walked around as a player who sees it would: a goal
// near it, or a step that would take the player into it, turns into a step back from it.
std::optional<BotIntent> AwayFromKillVolumes(const BotView& view, const BotIntent& planned, df::World& world,
                                            ScriptedPlayLists& lists) {
  // Read with the hidden ones, in the world's order, and filtered below: the same volumes
  // in the same order as an active-only lookup made this frame.
  if (lists.killVolumesVersion != world.liveVersion()) {
    lists.killVolumes.clear();
    world.FindObjectsOfType(lists.killVolumes, true);
    lists.killVolumesVersion = world.liveVersion();
  }
  for (const KillPlayer* k : lists.killVolumes) {
    if (!k->gameObject().activeInHierarchy()) continue;
    const df::Vec3 at = k->transform().position();
    const bool goalNear = planned.move && Flat(planned.goal, at) < kKillVolumeRoom;
    const bool playerNear = Flat(view.player, at) < kKillVolumeRoom;
    if (!goalNear && !playerNear) continue;
    df::Vec3 away(view.player.x - at.x, 0.0f, view.player.z - at.z);
    const float length = std::hypot(away.x, away.z);
    away = length > 1e-3f ? away / length : df::Vec3(0.0f, 0.0f, -1.0f);
    BotIntent back;
    back.move = true;
    back.goal = at + away * (kKillVolumeRoom + 2.0f);
    back.stopDistance = 0.5f;
    back.why = "keeping clear of a kill volume";
    return back;
  }
  return std::nullopt;
}

}  // namespace

void PrepareScriptedPlay(ScriptedPlayLists& lists) {
  lists.stageScripts.reserve(256);
  lists.killVolumes.reserve(64);
}

std::optional<BotIntent> ScriptedPlayIntent(const BotView& view, LevelSession& session, const BotIntent& planned,
                                            df::World& world, ScriptedPlayLists& lists) {
  if (auto away = AwayFromKillVolumes(view, planned, world, lists)) return away;
  if (PlayerController* player = session.Player()) {
    if (auto stealth = StealthIntent(view, *player, session)) return stealth;
  }
  return EventVolumeIntent(view, session, lists.stageScripts);
}
