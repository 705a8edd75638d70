#pragma once
// The autoplay bot's choices, made from what a player sees (BotView): where to push the stick
// and whether to press reload or grenade. It fights from cover to cover toward the stage's
// foes, keeps out of zombies' reach, fetches ammunition and weapons when low, throws
// grenades at groups and walks into the next-stage trigger once the stage is clear.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/BotView.h"
#include "engine/nav/NavMeshPath.h"

namespace df {
class NavMeshSystem;
}

struct BotIntent {
  bool move = false;             // false: the stick rests
  df::Vec3 goal{0.0f};           // where to walk (along the navigation mesh)
  float stopDistance = 0.0f;     // the stick rests once this close
  bool direct = false;           // head straight for the goal (stepping away), no path
  bool reload = false;
  bool grenade = false;
  const char* why = "";          // for --debug-draw and failure messages
};

class BotTactics {
 public:
  BotTactics() { _banned.reserve(64); }  // banning a goal in play allocates nothing
  // Whether scenery leaves a clear line between two points (shots and sight).
  using ClearLine = std::function<bool(const df::Vec3& from, const df::Vec3& to)>;
  ClearLine clearLine;

  // Forgets every spot and timer: a new level or a restart.
  void Reset();
  BotIntent Decide(const BotView& view, const df::NavMeshSystem* nav);
  // The player could not get nearer to `goal`: look elsewhere for a while.
  void Unreachable(const df::Vec3& goal, float now);

  // How close an awake zombie may come before the player steps away.
  static constexpr float kZombieKeepAway = 3.6f;
  // How close an armed foe may come: nearer than 3 its shots never miss, nearer than 2 kill.
  static constexpr float kEnemyKeepAway = 3.2f;
  // An enemy grenade this near is run from: it hurts out to 5 m.
  static constexpr float kGrenadeKeepAway = 7.0f;
  // Seconds in one spot without hurting anyone before the bot tries another.
  static constexpr float kSpotPatience = 6.0f;
  // How far from a guard the lure keeps: beyond the keep-away and its margin, so luring and
  // stepping away do not take turns.
  static constexpr float kLureRadius = kZombieKeepAway + 2.5f;
  // Metres by which the foe fought last frame is preferred over the others.
  static constexpr float kFocusStickiness = 2.0f;

 private:
  struct Banned {
    df::Vec3 position;
    float until;
  };
  const BotFoe* ThreateningZombie(const BotView& view) const;
  // Out of bullets, the awake zombie standing over the ammunition, if one does.
  const BotFoe* AmmoGuard(const BotView& view) const;
  // A point on a ring out of the guard's reach, a step round it toward the side away from the
  // ammunition: it follows the player off the crate.
  std::optional<df::Vec3> LurePoint(const BotView& view, const BotFoe& guard, const df::NavMeshSystem* nav) const;
  // `toward`: a place worth nearing on the way (the ammunition, when out of bullets).
  std::optional<df::Vec3> StepAwayPoint(const BotView& view, const df::NavMeshSystem* nav, const BotFoe* focus,
                                        const std::optional<df::Vec3>& toward) const;
  const BotFoe* Focus(const BotView& view);
  std::optional<df::Vec3> ChooseSpot(const BotView& view, const BotFoe& foe) const;
  // A reachable point in sight of the foe, in range and not too close, near the player.
  std::optional<df::Vec3> FiringPoint(const BotView& view, const BotFoe& foe, const df::NavMeshSystem* nav) const;
  bool Sees(const df::Vec3& from, const BotFoe& foe) const;
  bool ClearWalk(const df::Vec3& from, const df::Vec3& to) const;
  bool IsBanned(const df::Vec3& p, float now) const;
  df::Vec3 WayAround(const BotView& view, const df::Vec3& goal, const df::NavMeshSystem* nav,
                     bool anyZombie = false) const;
  bool WantsGrenade(const BotView& view) const;
  bool ArcClear(const df::Vec3& from, const df::Vec3& to) const;
  void TrackProgress(const BotView& view);

  std::optional<df::Vec3> _spot;
  float _spotSince = 0.0f;
  std::vector<Banned> _banned;
  float _lastGrenade = -100.0f;
  float _foeHealth = 0.0f;    // summed health of the stage's foes at the last look
  int _foeCount = 0;
  float _lastProgress = 0.0f;  // game time the foes last lost health
  float _pushUntil = -1.0f;    // heading for a firing point instead of cover
  std::optional<df::Vec3> _firingPoint;
  float _atFiringPointSince = -1.0f;  // game time the player reached it, -1 while away
  float _fleeUntil = -1.0f;    // stepping away goes on until then
  int _stage = -1;
  std::optional<df::Vec3> _focusAt;  // where the foe fought last frame stood
};
