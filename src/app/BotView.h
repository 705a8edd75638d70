#pragma once
// What the autoplay bot can see of a level in one frame: where the player, the foes, the
// cover spots, the pick-ups and the next-stage trigger are, and what the HUD tells a player
// (health, bullets, grenades). Read fresh every frame; nothing here outlives it.
#include <optional>
#include <vector>

#include "engine/core/MathUtil.h"

namespace df {
class GameObject;
class World;
}

struct BotFoe {
  df::Vec3 position{0.0f};
  bool zombie = false;
  bool awake = true;      // a sleeping zombie or an enemy that has not seen the player is false
  bool down = false;      // a zombie lying on the ground
  bool eating = false;    // a zombie busy with its prey
  bool inCover = false;   // an enemy ducked behind its cover
  bool rushing = false;   // an enemy running at the player
  float health = 0.0f;
  bool stageTarget = true;  // false: a zombie that no longer counts for the stage but still bites
};

struct BotCoverSpot {
  df::Vec3 position{0.0f};
  df::Vec3 forward{0.0f, 0.0f, 1.0f};  // the side the barrier protects against
};

struct BotView {
  bool inLevel = false;        // a level is loaded and its player set up
  bool levelFinished = false;  // level complete or game over has been raised
  bool playerDead = false;
  bool playerActive = false;   // the controller runs (not in a cut scene or set-up)
  int stage = 0;
  int stageCount = 0;
  float time = 0.0f;           // game time

  df::Vec3 player{0.0f};
  df::Vec3 cameraForward{0.0f, 0.0f, 1.0f};
  float health = 100.0f;
  bool covered = false;
  bool targeted = false;
  df::Vec3 target{0.0f};
  float targetDistance = 0.0f;
  float shootRange = 10.0f;

  int loaded = 0;
  int reserve = 0;
  int capacity = 0;
  bool reloading = false;
  bool melee = false;          // the weapon in hand is a melee weapon
  bool weaponPicked = false;
  int grenades = 0;
  bool grenadeReady = false;   // the grenade button may be pressed and no grenade is out

  std::vector<BotFoe> foes;
  std::vector<BotCoverSpot> covers;
  std::vector<df::Vec3> crouchZones;  // low walls' zones, where the player ducks and slows
  std::optional<df::Vec3> ammo;
  std::vector<df::Vec3> weaponPicks;
  std::vector<df::Vec3> grenadePicks;
  std::optional<df::Vec3> nextStage;
  std::optional<df::Vec3> enemyGrenade;  // an enemy grenade in flight or fusing

  // Reused between frames so reading the level allocates nothing once it has grown.
  // One list per tag read, filled in a single walk of the world's objects.
  std::vector<df::GameObject*> tagged[5];
  std::vector<df::Vec3> triggers;

  // Clears the lists and flags; keeps their storage.
  void Reset();
  // Room for a crowded level's foes, covers and pick-ups, so reading one allocates nothing.
  void Reserve();
};

// Fills `view` from the running level. Leaves inLevel false outside a level.
void ReadBotView(df::World& world, BotView& view);

// The stage's targets still in the view, counted with their summed health: how the bot and
// the quiet-stretch watch tell a fight is getting somewhere.
struct StageFoeTally {
  float health = 0.0f;
  int count = 0;
};
inline StageFoeTally TallyStageFoes(const BotView& view) {
  StageFoeTally t;
  for (const BotFoe& f : view.foes) {
    if (!f.stageTarget) continue;
    t.health += f.health;
    ++t.count;
  }
  return t;
}
