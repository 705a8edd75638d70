#include "app/BotTactics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/NavMeshSystem.h"

namespace {

float Flat(const df::Vec3& a, const df::Vec3& b) {
  const df::Vec3 d(a.x - b.x, 0.0f, a.z - b.z);
  return std::sqrt(d.x * d.x + d.z * d.z);
}

BotIntent Walk(const df::Vec3& goal, float stop, const char* why) {
  BotIntent i;
  i.move = true;
  i.goal = goal;
  i.stopDistance = stop;
  i.why = why;
  return i;
}

BotIntent Rest(const char* why) {
  BotIntent i;
  i.why = why;
  return i;
}

// Holds still with `base`'s key presses once within `stop` of `goal`, else walks there
// pressing the same keys.
BotIntent HoldOrWalk(BotIntent base, const df::Vec3& player, const df::Vec3& goal, float stop, const char* holdWhy,
                     const char* walkWhy) {
  if (Flat(goal, player) <= stop) {
    base.why = holdWhy;
    return base;
  }
  BotIntent walk = Walk(goal, stop, walkWhy);
  walk.reload = base.reload;
  walk.grenade = base.grenade;
  return walk;
}

// Point `i` of `count` on a ring around `center`, moved onto the navigation mesh; none when
// the mesh has no point within a metre, or only one more than `maxShift` away.
std::optional<df::Vec3> RingPoint(const df::NavMeshSystem* nav, const df::Vec3& center, float radius, int i, int count,
                                  float maxShift = std::numeric_limits<float>::max()) {
  const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
  df::Vec3 p = center + df::Vec3(std::sin(a), 0.0f, std::cos(a)) * radius;
  if (!nav) return p;
  const auto hit = nav->SamplePosition(p, 1.0f);
  if (!hit || Flat(hit->position, p) > maxShift) return std::nullopt;
  return hit->position;
}

}  // namespace

void BotTactics::Reset() {
  _spot.reset();
  _banned.clear();
  _lastGrenade = -100.0f;
  _foeHealth = 0.0f;
  _foeCount = 0;
  _lastProgress = 0.0f;
  _pushUntil = -1.0f;
  _fleeUntil = -1.0f;
  _firingPoint.reset();
  _atFiringPointSince = -1.0f;
  _focusAt.reset();
  _stage = -1;
}

// An awake zombie within reach, or an armed foe close enough that its shots cannot miss.
const BotFoe* BotTactics::ThreateningZombie(const BotView& view) const {
  const BotFoe* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  // Once stepping away, the bot keeps at it a little farther, or it would dither at the edge.
  const float margin = view.time < _fleeUntil ? 1.5f : 0.0f;
  bool stageClear = true;
  for (const BotFoe& f : view.foes) stageClear = stageClear && !f.stageTarget;
  // Dry, with a pick-up to run for, backing from a gunman only delays the one thing that
  // helps: his shots land either way.
  const bool dry = !view.melee && view.loaded == 0 && view.reserve == 0 && view.ammo;
  // Fetching a free crate, a zombie is kept well off the whole way: fetching and backing
  // off by turns at the edge of its reach held the player still until it caught him.
  const bool fetching = dry && !AmmoGuard(view);
  for (const BotFoe& f : view.foes) {
    if (!f.awake || f.down) continue;
    if (dry && !f.zombie) continue;
    // Leftovers that no longer count for the stage are walked around (WayAround), not fled.
    if (stageClear && Flat(f.position, view.player) > 2.0f) continue;
    const float d = Flat(f.position, view.player);
    float reach = (f.zombie ? kZombieKeepAway + (fetching ? 2.0f : 0.0f) : kEnemyKeepAway) + margin;
    // A player who cannot shoot back gives an armed foe more room; a rusher, which stops a
    // few metres off, a little.
    if (!f.zombie && (view.loaded == 0 || view.reloading)) {
      reach += 1.5f;
    } else if (!f.zombie && f.rushing) {
      reach += 0.5f;
    }
    // A zombie busy with its prey bites nobody else: once the stage is clear the way on
    // may pass it.
    if (f.eating) {
      if (!f.stageTarget) continue;
      reach = 2.0f;
    }
    if (d < reach && d < best) {
      best = d;
      nearest = &f;
    }
  }
  return nearest;
}

const BotFoe* BotTactics::AmmoGuard(const BotView& view) const {
  if (view.melee || view.loaded > 0 || view.reserve > 0 || !view.ammo) return nullptr;
  const BotFoe* guard = nullptr;
  float best = kZombieKeepAway + 0.5f;
  for (const BotFoe& f : view.foes) {
    if (!f.zombie || !f.awake || f.down || f.eating) continue;
    const float d = Flat(f.position, *view.ammo);
    if (d < best) {
      best = d;
      guard = &f;
    }
  }
  return guard;
}

std::optional<df::Vec3> BotTactics::LurePoint(const BotView& view, const BotFoe& guard,
                                              const df::NavMeshSystem* nav) const {
  const df::Vec3& g = guard.position;
  const float bearing = std::atan2(view.player.x - g.x, view.player.z - g.z);
  // The side of the guard facing away from the crate: a zombie walking at the player there
  // walks off it.
  const float pull = std::atan2(g.x - view.ammo->x, g.z - view.ammo->z);
  float turn = std::remainder(pull - bearing, 6.2831853f);
  constexpr float kStep = 0.6f;  // radians round the guard per goal
  const float sign = turn >= 0.0f ? 1.0f : -1.0f;
  turn = std::clamp(turn, -kStep, kStep);
  // Round the short way; failing that, hold the distance where the player stands, or round
  // the other way.
  for (float a : {bearing + turn, bearing + turn * 0.5f, bearing, bearing - sign * kStep}) {
    df::Vec3 p = g + df::Vec3(std::sin(a), 0.0f, std::cos(a)) * kLureRadius;
    if (nav) {
      const auto hit = nav->SamplePosition(p, 1.0f);
      if (!hit || Flat(hit->position, p) > 0.8f) continue;
      p = hit->position;
    }
    if (!ClearWalk(view.player, p)) continue;
    return p;
  }
  return std::nullopt;
}

// The reachable point a few metres off that lies farthest from every awake zombie.
std::optional<df::Vec3> BotTactics::StepAwayPoint(const BotView& view, const df::NavMeshSystem* nav,
                                                  const BotFoe* focus, const std::optional<df::Vec3>& toward) const {
  std::optional<df::Vec3> best;
  float bestScore = -std::numeric_limits<float>::max();
  constexpr int kDirections = 16;
  df::Vec3 lane(0.0f);
  int laneCount = 0;
  for (const BotCoverSpot& c : view.covers) {
    lane += c.position;
    ++laneCount;
  }
  for (int i = 0; i < kDirections; ++i) {
    const std::optional<df::Vec3> near = RingPoint(nav, view.player, 3.5f, i, kDirections, 0.8f);
    if (!near) continue;
    const df::Vec3 p = *near;
    // The step is walked straight: a barrier or a car across it, or a corner it grazes,
    // holds the player in the chaser's reach.
    if (!ClearWalk(view.player, p)) continue;
    float nearest = std::numeric_limits<float>::max();
    for (const BotFoe& f : view.foes) {
      if (f.down) continue;
      // Sleepers count too: running past one wakes it.
      const float d = Flat(f.position, p) * (f.awake ? 1.0f : 1.4f);
      nearest = std::min(nearest, d);
    }
    float score = std::min(nearest, 8.0f);
    // Away from the fight's lane (the cover spots) lie yards and corners: a trap.
    if (laneCount > 0) score -= 0.15f * Flat(p, lane / static_cast<float>(laneCount));
    // Room to keep going that way: a corner or a yard's far wall is a trap.
    for (float far : {6.0f, 8.5f}) {
      const std::optional<df::Vec3> q = RingPoint(nav, view.player, far, i, kDirections, 0.8f);
      if (q && (!clearLine || clearLine(p + df::Vec3(0, 0.5f, 0), *q + df::Vec3(0, 0.5f, 0)))) score += 1.0f;
    }
    // Keeping a line of fire on the nearest foe is worth a little distance.
    if (focus && Sees(p, *focus)) score += 1.0f;
    // A low wall's zone ducks the player: backing into it slows him in front of the chaser.
    for (const df::Vec3& c : view.crouchZones) {
      if (Flat(c, p) < 2.0f) score -= 4.0f;
    }
    // Out of bullets, a step toward the ammunition is worth more than room: running from a
    // chaser into a yard only ends in the yard.
    if (toward) score += 0.8f * (Flat(view.player, *toward) - Flat(p, *toward));
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

// The foe the bot fights now: the player's own target when it has one, else the nearest.
// The last frame's choice is kept unless another is clearly better: two foes about as near
// took turns frame by frame, and the stick with them, so the player went nowhere.
const BotFoe* BotTactics::Focus(const BotView& view) {
  const BotFoe* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const BotFoe& f : view.foes) {
    if (!f.stageTarget) continue;
    float d = Flat(f.position, view.player);
    if (view.targeted && Flat(f.position, view.target) < 0.3f) d -= 3.0f;
    if (!f.awake) d += 4.0f;
    if (_focusAt && Flat(f.position, *_focusAt) < 1.0f) d -= kFocusStickiness;
    if (d < bestDistance) {
      bestDistance = d;
      best = &f;
    }
  }
  if (best) {
    _focusAt = best->position;
  } else {
    _focusAt.reset();
  }
  return best;
}

// Knee-high lines along both shoulders: the player's body, not just his centre, gets by.
bool BotTactics::ClearWalk(const df::Vec3& from, const df::Vec3& to) const {
  if (!clearLine) return true;
  df::Vec3 along(to.x - from.x, 0.0f, to.z - from.z);
  const float length = glm::length(along);
  if (length < 1e-3f) return true;
  along /= length;
  const df::Vec3 side = df::Vec3(along.z, 0.0f, -along.x) * 0.4f;
  const df::Vec3 knee(0.0f, 0.5f, 0.0f);
  for (float s : {-1.0f, 1.0f}) {
    if (!clearLine(from + knee + side * s, to + knee + side * s)) return false;
  }
  return true;
}

bool BotTactics::Sees(const df::Vec3& from, const BotFoe& foe) const {
  if (!clearLine) return true;
  // A zombie at its meal crouches: the fire looks for its body low down, where a barrier
  // or the meal itself can hide it though its back shows over them.
  const float height = foe.zombie && foe.eating ? 0.5f : 1.3f;
  return clearLine(from + df::Vec3(0.0f, 1.2f, 0.0f), foe.position + df::Vec3(0.0f, height, 0.0f));
}

std::optional<df::Vec3> BotTactics::FiringPoint(const BotView& view, const BotFoe& foe,
                                                const df::NavMeshSystem* nav) const {
  std::optional<df::Vec3> best;
  float bestScore = std::numeric_limits<float>::max();
  const float far = std::max(view.shootRange - 1.5f, 5.0f);
  // A zombie is met as far off as the gun reaches: it closes the rest itself.
  for (float radius : {foe.zombie ? far : 5.0f, far}) {
    for (int i = 0; i < 16; ++i) {
      const std::optional<df::Vec3> ring = RingPoint(nav, foe.position, radius, i, 16);
      if (!ring) continue;
      const df::Vec3 p = *ring;
      bool tooClose = false;
      for (const BotFoe& f : view.foes) {
        if (!f.zombie && Flat(f.position, p) < 3.5f) tooClose = true;
      }
      if (tooClose || IsBanned(p, view.time) || !Sees(p, foe)) continue;
      const float score = Flat(p, view.player);
      if (score < bestScore) {
        bestScore = score;
        best = p;
      }
    }
  }
  return best;
}

void BotTactics::Unreachable(const df::Vec3& goal, float now) {
  _banned.push_back({goal, now + 15.0f});
  if (_spot && Flat(*_spot, goal) < 0.5f) _spot.reset();
  if (_firingPoint && Flat(*_firingPoint, goal) < 0.5f) _firingPoint.reset();
}

// A leftover zombie standing near the way to `goal` is passed with a wide berth: first to a
// point well to its side, then on. `anyZombie`: every awake zombie, the stage's own too.
df::Vec3 BotTactics::WayAround(const BotView& view, const df::Vec3& goal, const df::NavMeshSystem* nav,
                               bool anyZombie) const {
  const df::Vec3 from(view.player.x, 0.0f, view.player.z);
  const df::Vec3 to(goal.x, 0.0f, goal.z);
  const df::Vec3 seg = to - from;
  const float length = glm::length(seg);
  if (length < 1e-3f) return goal;
  const df::Vec3 along = seg / length;
  for (const BotFoe& f : view.foes) {
    if (f.down) continue;
    if (f.stageTarget && !(anyZombie && f.zombie && f.awake)) continue;
    const df::Vec3 p(f.position.x, 0.0f, f.position.z);
    const float t = glm::dot(p - from, along);
    if (t < 0.0f || t > length) continue;
    if (glm::length(p - (from + along * t)) > 4.0f) continue;
    // Round it on the side the player is already on, so the detour never crosses its front;
    // close by, that is the only side worth trying.
    const df::Vec3 side(along.z, 0.0f, -along.x);
    const float mySide = glm::dot(from - p, side) >= 0.0f ? 1.0f : -1.0f;
    const bool close = Flat(f.position, view.player) < 4.5f;
    for (float sign : {mySide, -mySide}) {
      if (close && sign != mySide) break;
      df::Vec3 detour = f.position + side * (sign * 5.0f);
      if (nav) {
        const auto hit = nav->SamplePosition(detour, 1.0f);
        if (!hit) continue;
        detour = hit->position;
      }
      // Not into the pocket in front of a low wall: it stops the player, not the chaser.
      bool pocket = false;
      for (const df::Vec3& c : view.crouchZones) pocket = pocket || Flat(c, detour) < 2.5f;
      if (pocket) continue;
      // Nor behind a car or a barrier: walking at it would hold the player there.
      if (!ClearWalk(view.player, detour)) continue;
      return detour;
    }
  }
  return goal;
}

bool BotTactics::IsBanned(const df::Vec3& p, float now) const {
  for (const Banned& b : _banned) {
    if (b.until > now && Flat(b.position, p) < 1.0f) return true;
  }
  return false;
}

// A cover spot with the foe in front of its barrier and within shooting range, near the
// player: the closer to the foe the better once the player is already covered.
std::optional<df::Vec3> BotTactics::ChooseSpot(const BotView& view, const BotFoe& foe) const {
  std::optional<df::Vec3> best;
  float bestScore = std::numeric_limits<float>::max();
  for (const BotCoverSpot& c : view.covers) {
    const df::Vec3 toFoe(foe.position.x - c.position.x, 0.0f, foe.position.z - c.position.z);
    const float ahead = glm::dot(toFoe, c.forward);
    const float range = Flat(foe.position, c.position);
    if (ahead < 1.5f || range > view.shootRange - 0.8f || range < 3.0f) continue;
    if (IsBanned(c.position, view.time) || !Sees(c.position, foe)) continue;
    float score = Flat(view.player, c.position) + 0.4f * range;
    if (_spot && Flat(*_spot, c.position) < 0.5f) score -= 3.0f;
    if (score < bestScore) {
      bestScore = score;
      best = c.position;
    }
  }
  return best;
}

bool BotTactics::WantsGrenade(const BotView& view) const {
  if (!view.grenadeReady || !view.targeted || view.time - _lastGrenade < 4.0f) return false;
  if (view.targetDistance < 7.0f || view.targetDistance > 15.0f) return false;
  int group = 0;
  bool targetCovered = false;
  for (const BotFoe& f : view.foes) {
    if (Flat(f.position, view.target) >= 4.0f) continue;
    ++group;
    if (Flat(f.position, view.target) < 0.5f && f.inCover && !f.zombie) targetCovered = true;
  }
  // A group, or a gunman the gun has not hurt for a while from behind his barrier.
  const bool stuck = view.time - _lastProgress > kSpotPatience;
  if (group < 2 && !(targetCovered && stuck)) return false;
  return ArcClear(view.player, view.target);
}

// The lob a thrown grenade flies: up from the hand and down onto the target, rising a quarter
// of the distance squared over eight metres. A barrier under the arc is no matter; a wall or
// an awning across it bounces the grenade back at the thrower's feet.
bool BotTactics::ArcClear(const df::Vec3& from, const df::Vec3& to) const {
  if (!clearLine) return true;
  const float d = Flat(from, to);
  const float apex = d * d / 32.0f;
  constexpr int kSteps = 10;
  df::Vec3 last = from + df::Vec3(0.0f, 1.4f, 0.0f);
  for (int i = 1; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    df::Vec3 p = from + (to - from) * t;
    p.y = from.y + 1.4f + 4.0f * apex * t * (1.0f - t) - (1.4f - 0.4f) * t;
    if (!clearLine(last, p)) return false;
    last = p;
  }
  return true;
}

void BotTactics::TrackProgress(const BotView& view) {
  const auto [health, count] = TallyStageFoes(view);
  if (view.stage != _stage || count < _foeCount || health < _foeHealth - 0.01f) _lastProgress = view.time;
  if (view.stage != _stage) {
    _stage = view.stage;
    _spot.reset();
  }
  _foeHealth = health;
  _foeCount = count;
}

BotIntent BotTactics::Decide(const BotView& view, const df::NavMeshSystem* nav) {
  if (!view.inLevel || view.levelFinished || view.playerDead || !view.playerActive) return Rest("waiting");
  TrackProgress(view);

  if (view.enemyGrenade && Flat(*view.enemyGrenade, view.player) < kGrenadeKeepAway) {
    // Its blast hurts out to 5 m: run to the reachable point farthest from it.
    std::optional<df::Vec3> best;
    float bestDistance = -1.0f;
    for (int i = 0; i < 16; ++i) {
      const std::optional<df::Vec3> p = RingPoint(nav, view.player, 5.0f, i, 16);
      if (!p || !ClearWalk(view.player, *p)) continue;
      const float d = Flat(*p, *view.enemyGrenade);
      if (d > bestDistance) {
        bestDistance = d;
        best = p;
      }
    }
    if (best) {
      BotIntent i = Walk(*best, 0.2f, "running from a grenade");
      i.direct = true;
      return i;
    }
  }
  // Dry with the ammunition a few steps off, grab it even with a chaser close behind, but
  // not from under a zombie standing over it.
  const BotFoe* guard = AmmoGuard(view);
  if (!guard && !view.melee && view.loaded == 0 && view.reserve == 0 && view.ammo &&
      Flat(*view.ammo, view.player) < 3.5f) {
    BotIntent i = Walk(*view.ammo, 0.0f, "grabbing ammunition");
    i.direct = true;
    return i;
  }
  if (const BotFoe* threat = ThreateningZombie(view)) {
    _fleeUntil = view.time + 0.5f;
    const bool dry = !view.melee && view.loaded == 0 && view.reserve == 0;
    // Backing toward a guarded crate only walks back into the guard.
    if (const auto away = StepAwayPoint(view, nav, threat, dry && !guard ? view.ammo : std::nullopt)) {
      BotIntent i = Walk(*away, 0.2f, threat->zombie ? "stepping away from a zombie" : "stepping away from an enemy");
      i.direct = true;
      // Backing off is the time to fill an empty magazine: standing still to do it is not.
      i.reload = !view.melee && view.reserve > 0 && !view.reloading && view.loaded <= std::max(1, view.capacity / 6);
      return i;
    }
  }

  // Out of bullets with a zombie over the crate: lead it off, then fetch round it.
  if (guard) {
    if (const auto lure = LurePoint(view, *guard, nav)) {
      BotIntent i = Walk(*lure, 0.3f, "leading a zombie off the ammunition");
      return i;
    }
  }

  BotIntent intent;
  const bool gun = !view.melee;
  const bool lowOnAmmo = gun && view.reserve == 0 && view.loaded <= std::max(view.capacity / 2, 2);
  // A gun lying near the way is worth the detour, as a player sees it: more bite than the
  // gun in hand. Low on bullets, a longer one.
  if (gun && !view.weaponPicked) {
    const float reach = lowOnAmmo ? 16.0f : 8.0f;
    for (const df::Vec3& w : view.weaponPicks) {
      if (Flat(w, view.player) < reach && !IsBanned(w, view.time)) return Walk(w, 0.0f, "picking up a weapon");
    }
  }
  bool stageClear = true;
  for (const BotFoe& f : view.foes) stageClear = stageClear && !f.stageTarget;
  if (stageClear) {
    if (lowOnAmmo && view.ammo) return Walk(WayAround(view, *view.ammo, nav, true), 0.0f, "fetching ammunition");
    if (gun && view.reserve > 0 && view.loaded < view.capacity && !view.reloading) {
      intent.reload = true;
    }
    if (view.nextStage) {
      BotIntent walk = Walk(WayAround(view, *view.nextStage, nav), 0.0f, "to the next stage");
      walk.reload = intent.reload;
      return walk;
    }
    intent.why = "stage clear, waiting for the way on";
    return intent;
  }

  // Round a zombie that stands between, or the walk there ends in its arms.
  if (lowOnAmmo && view.ammo) return Walk(WayAround(view, *view.ammo, nav, true), 0.0f, "fetching ammunition");
  if (view.grenades < 2) {
    for (const df::Vec3& g : view.grenadePicks) {
      if (Flat(g, view.player) < 6.0f) return Walk(g, 0.0f, "picking up a grenade");
    }
  }

  if (WantsGrenade(view)) {
    _lastGrenade = view.time;
    intent.grenade = true;
  }
  // Reload in cover when half empty, and anywhere before the magazine runs dry mid-fight.
  if (gun && view.reserve > 0 && !view.reloading &&
      ((view.covered && view.loaded < view.capacity / 2) || view.loaded <= std::max(1, view.capacity / 6))) {
    intent.reload = true;
  }

  const BotFoe* foe = Focus(view);
  if (!foe) return Rest("waiting");
  const bool stuck = view.time - _lastProgress > kSpotPatience;
  if (foe->zombie) {
    // The automatic fire does the work; stand still once in range, walk up otherwise.
    _spot.reset();
    // The fire only starts on a zombie in sight: one behind a barrier or a car would come
    // out of it within reach. Meet it where the gun sees it.
    // A point the bot's sight line clears may still leave the gun silent (the meal, a
    // barrier's edge): held there with nothing hurt for a while, it tries another.
    const bool atPoint = _firingPoint && Flat(*_firingPoint, view.player) <= 0.6f;
    if (!atPoint) {
      _atFiringPointSince = -1.0f;
    } else if (_atFiringPointSince < 0.0f) {
      _atFiringPointSince = view.time;
    } else if (stuck && view.time - _atFiringPointSince > kSpotPatience) {
      _banned.push_back({*_firingPoint, view.time + 20.0f});
      _firingPoint.reset();
      _atFiringPointSince = -1.0f;
    }
    if (foe->awake && !foe->down && (!foe->eating || stuck) && !Sees(view.player, *foe)) {
      if (!_firingPoint || !Sees(*_firingPoint, *foe) || IsBanned(*_firingPoint, view.time)) {
        _firingPoint = FiringPoint(view, *foe, nav);
      }
      if (_firingPoint) {
        return HoldOrWalk(intent, view.player, *_firingPoint, 0.4f, "holding against zombies",
                          "to a point in sight of a zombie");
      }
    }
    const float stop = stuck ? 3.0f : std::min(view.shootRange * 0.85f, 8.0f);
    return HoldOrWalk(intent, view.player, foe->position, stop, "holding against zombies", "closing on a zombie");
  }

  if (stuck && _pushUntil < view.time) {
    // Nothing was hurt for a while from here: this spot does not see the foe.
    if (_spot) _banned.push_back({*_spot, view.time + 20.0f});
    _spot.reset();
    _firingPoint = FiringPoint(view, *foe, nav);
    _pushUntil = view.time + 5.0f;
    _lastProgress = view.time;
  }
  if (_pushUntil >= view.time && _firingPoint) {
    return HoldOrWalk(intent, view.player, *_firingPoint, 0.4f, "fighting from a firing point",
                      "to a point in sight of a foe");
  }
  _spot = ChooseSpot(view, *foe);
  if (_spot) return HoldOrWalk(intent, view.player, *_spot, 0.35f, "fighting from cover", "to the next cover");
  // No cover sees the foe: stand where it can be hit, not too close to any armed foe.
  if (!_firingPoint || !Sees(*_firingPoint, *foe) || Flat(*_firingPoint, foe->position) > view.shootRange - 0.5f ||
      IsBanned(*_firingPoint, view.time)) {
    _firingPoint = FiringPoint(view, *foe, nav);
  }
  if (_firingPoint) {
    return HoldOrWalk(intent, view.player, *_firingPoint, 0.4f, "fighting in the open", "to a point in sight of a foe");
  }
  return HoldOrWalk(intent, view.player, foe->position, view.shootRange * 0.8f, "fighting in the open",
                    "closing on a foe");
}
