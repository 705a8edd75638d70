/*
 * Turns the running level into the flat snapshot the bot decides from. Each read starts by
 * clearing the view, then checks that a session, its player and the player's shooting are there,
 * and stops early if not. After that it copies player, weapon and HUD state, gathers the foes in
 * two passes, and sorts tagged objects into covers, zones, pick-ups and triggers. The foe and tag
 * helpers append to lists, so they rely on that clearing having happened first. The snapshot holds
 * copied positions, except for the raw object pointers in the tag lists, which are refilled on
 * each full read.
 */
#include "app/BotView.h"

#include <iterator>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameDatas.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalVars.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/zombies/ZombieController.h"

// Plain numbers and vectors such as time, health, stage, bullets and player position are not
// touched here. After a read that stops early they still hold the previous frame's values, so
// check inLevel before using them.
void BotView::Reset() {
  inLevel = levelFinished = playerDead = playerActive = false;
  covered = targeted = reloading = melee = weaponPicked = grenadeReady = false;
  foes.clear();
  covers.clear();
  crouchZones.clear();
  ammo.reset();
  weaponPicks.clear();
  grenadePicks.clear();
  nextStage.reset();
  enemyGrenade.reset();
}

void BotView::Reserve() {
  foes.reserve(256);
  covers.reserve(256);
  weaponPicks.reserve(64);
  grenadePicks.reserve(64);
  for (auto& list : tagged) list.reserve(256);
  triggers.reserve(64);
}

namespace {

// Dead would count as awake here; the caller drops dead enemies before asking.
bool EnemyAwake(EnemyState s) {
  return s != EnemyState::Idle && s != EnemyState::PatrolIdle && s != EnemyState::Patrol;
}

void ReadFoes(LevelSession& session, BotView& view) {
  for (const auto& ref : session.StageTargets()) {
    df::GameObject* t = ref.Get();
    if (!t || !t->activeInHierarchy()) continue;
    BotFoe foe;
    if (EnemyController* e = t->GetComponentInChildren<EnemyController>()) {
      if (e->_enemyState == EnemyState::Dead) continue;
      // The position comes from the controller's own transform, since the controller may sit on a
      // child of the stage target.
      foe.position = e->transform().position();
      foe.awake = EnemyAwake(e->_enemyState);
      foe.inCover = e->_enemyState == EnemyState::Covered || e->_enemyState == EnemyState::Covering;
      foe.rushing = e->_enemyState == EnemyState::Rush;
      foe.health = e->_health;
    } else if (ZombieController* z = t->GetComponentInChildren<ZombieController>()) {
      if (z->_zombieState == ZombieState::Death) continue;
      foe.zombie = true;
      foe.position = z->transform().position();
      foe.awake = z->_zombieState != ZombieState::idle;
      foe.down = z->_zombieState == ZombieState::Down;
      foe.eating = z->_zombieState == ZombieState::Attack;
      foe.health = z->_health;
    } else {
      continue;
    }
    view.foes.push_back(foe);
  }
  // A zombie that has eaten an enemy leaves the stage's list but may get up and bite again.
  for (const auto& ref : session.Zombies()) {
    ZombieController* z = ref.Get();
    if (!z || !z->gameObject().activeInHierarchy() || z->_zombieState == ZombieState::Death) continue;
    const df::Vec3 p = z->transform().position();
    bool listed = false;
    // Zombies found by the first pass are recognised by place: both passes read the same
    // transform, so a listed one is at distance 0, under the 1 cm limit. Enemies standing there
    // are ignored because only zombie entries are compared.
    for (const BotFoe& f : view.foes) listed = listed || (f.zombie && glm::length(f.position - p) < 0.01f);
    if (listed) continue;
    BotFoe foe;
    foe.zombie = true;
    foe.position = p;
    foe.awake = z->_zombieState != ZombieState::idle;
    foe.down = z->_zombieState == ZombieState::Down;
    foe.eating = z->_zombieState == ZombieState::Attack;
    foe.health = z->_health;
    // Keeps this zombie out of TallyStageFoes, while it remains in the list as a threat.
    foe.stageTarget = false;
    view.foes.push_back(foe);
  }
}

void ReadTagged(const std::vector<df::GameObject*>& tagged, std::vector<df::Vec3>& out) {
  for (df::GameObject* go : tagged) {
    if (go->activeInHierarchy()) out.push_back(go->transform().position());
  }
}

}  // namespace

void ReadBotView(df::World& world, BotView& view) {
  view.Reset();
  // The session is an engine service: no search of the world each frame.
  LevelSession* session = LevelSession::Current();
  // The cast gives null both for no session and for a session of another kind, so either case
  // leaves inLevel false.
  GamePlayManager* gpm = dynamic_cast<GamePlayManager*>(session);
  PlayerController* player = session ? session->Player() : nullptr;
  if (!gpm || !player || !player->_shooting) return;
  view.inLevel = true;
  view.levelFinished = gpm->levelFinished;
  view.playerDead = player->_death;
  view.playerActive = player->run && !player->_death;
  view.time = static_cast<float>(df::Engine::Current().time.time);
  if (GlobalVars* g = gpm->globalVars.Get()) {
    if (g->gameData) view.grenades = g->gameData->grenadeCount;
  }
  if (LevelManager* lm = session->Level()) {
    view.stage = lm->stageIndex;
    view.stageCount = static_cast<int>(lm->levelStages.size());
  }

  view.player = player->transform().position();
  if (df::GameObject* cam = player->_mainCameraTransform.Get()) view.cameraForward = cam->transform().forward();
  view.health = player->_health;
  view.covered = player->_covered;
  view.targeted = player->_targeted;
  if (df::GameObject* t = player->_targetTransform.Get()) view.target = t->transform().position();
  view.targetDistance = player->_targetDistance;
  view.shootRange = session->ShootRange();

  Shooting& shooting = *player->_shooting;
  if (Weapon* w = shooting._currentWeapon.Get()) {
    view.loaded = w->_loadedBulletCount;
    view.reserve = w->_totalBulletCount;
    view.capacity = w->_capacity;
    view.melee = w->melee;
  }
  view.reloading = shooting._reloading;
  view.weaponPicked = shooting._weaponPicked;
  GameUIManager* hud = session->Hud();
  const bool buttonUp = hud && hud->GrenadeBtn && hud->GrenadeBtn->IsInteractable() &&
                        hud->GrenadeBtn->gameObject().activeInHierarchy();
  const Grenade* own = session->PlayerGrenade();
  const bool grenadeOut = own && own->gameObject().activeSelf();
  // With two grenades left and one still active in the level this is false; it can turn true again
  // once that object is inactive.
  view.grenadeReady = buttonUp && !grenadeOut && view.grenades > 0;
  if (const Grenade* theirs = session->EnemyGrenade(); theirs && theirs->gameObject().activeInHierarchy()) {
    view.enemyGrenade = theirs->transform().position();
  }

  ReadFoes(*session, view);
  static constexpr std::string_view kTags[] = {GameTags::kCover, GameTags::kCrouch, GameTags::kWeapon,
                                               GameTags::kGrenade, GameTags::kStageTrigger};
  // Adding a tag without widening BotView::tagged stops the build instead of writing past the
  // array.
  static_assert(std::size(kTags) == std::extent_v<decltype(BotView::tagged)>);
  std::vector<df::GameObject*>* lists[std::size(kTags)];
  for (size_t i = 0; i < std::size(kTags); ++i) {
    // List i belongs to kTags[i], and the indices 0 to 4 used below depend on that order.
    view.tagged[i].clear();
    lists[i] = &view.tagged[i];
  }
  world.FindGameObjectsWithTags(kTags, lists);
  for (df::GameObject* go : view.tagged[0]) {
    if (!go->activeInHierarchy()) continue;
    df::Vec3 f = go->transform().forward();
    // Only the horizontal heading matters: a forward of (0.6, 0.8, 0) flattens to (0.6, 0, 0) and
    // becomes (1, 0, 0). One pointing almost straight up or down has nothing left to normalize,
    // which would divide by zero, so it falls back to +Z.
    f.y = 0.0f;
    view.covers.push_back({go->transform().position(), glm::dot(f, f) > 1e-6f ? glm::normalize(f) : df::Vec3(0, 0, 1)});
  }
  if (df::GameObject* a = session->Ammo(); a && a->activeInHierarchy()) view.ammo = a->transform().position();
  ReadTagged(view.tagged[1], view.crouchZones);
  ReadTagged(view.tagged[2], view.weaponPicks);
  ReadTagged(view.tagged[3], view.grenadePicks);
  // Reset leaves this list alone, so it is emptied here before ReadTagged appends.
  view.triggers.clear();
  ReadTagged(view.tagged[4], view.triggers);
  // Picks the active trigger nearest the player in a straight line. At distances 12, 5 and 5 the
  // second wins, as a tie does not replace it; with no active trigger nextStage stays empty.
  float best = 1e9f;
  for (const df::Vec3& p : view.triggers) {
    const float d = glm::length(p - view.player);
    if (d < best) {
      best = d;
      view.nextStage = p;
    }
  }
}
