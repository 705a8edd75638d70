/*
 * Moves a carrier along a list of points and decides at each one when to go on. Two points matter
 * at a time: the main point, picked by the index, owns the events and waiting conditions, while
 * the current point is where the carrier heads, either the main one or one of its sub-paths. Setup
 * starts the ride after a delay; from then on Update checks arrival, settles the waits, picks the
 * next destination and finally moves the carrier.
 */
#include "game/camera/FPSFollowPaths.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/Utilitiess.h"
#include "game/level/EventingScript.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(FPSFollowPaths)

namespace {
// Closer than this on the ground plane counts as standing on the point.
constexpr float kArrivalDistance = 0.2f;

// The reference is cleared before the call, so the event runs once even if executing it leads back
// here.
void RunOnce(df::Ref<EventingScript>& event) {
  EventingScript* e = event.Get();
  if (!e) return;
  event.Reset();
  e->ExecuteEvents();
}
}  // namespace

void FPSFollowPaths::Awake() {
  CollectPoints();
  currentPathIndex = 0;
  startM = false;
}

// Child order is the route order, so rearranging the children changes the ride.
void FPSFollowPaths::CollectPoints() {
  followPaths.clear();
  for (df::Transform* child : transform().children()) {
    if (FPSfollowPath* p = child->gameObject().GetComponent<FPSfollowPath>()) followPaths.emplace_back(p);
  }
}

void FPSFollowPaths::Setup() { Invoke("StartMovement", 2.0f); }

void FPSFollowPaths::StartMovement() {
  if (currentPathIndex < 0 || currentPathIndex >= static_cast<int>(followPaths.size())) return;
  startM = true;
  currentPath = followPaths[static_cast<size_t>(currentPathIndex)];
  arrived = false;
}

// Changes only the destination. The index stays, so waits and events are still those of the main
// point.
void FPSFollowPaths::SetCurrentPath(FPSfollowPath* fPSfollowPath) {
  if (!fPSfollowPath) return;
  currentPath = fPSfollowPath;
  arrived = false;
}

bool FPSFollowPaths::TriggerShown() const { return nextStageTrigger && nextStageTrigger->activeSelf(); }

// Ends the waiting phase for a main point: peeking stops, and any time left is replaced by the
// point's own delay after the event, or by none.
void FPSFollowPaths::ResolveChecks(FPSfollowPath& main) {
  subPath = false;
  waitTime = main.waitAterEvent ? main.waitTime : 0.0f;
  checkingComplete = true;
}

void FPSFollowPaths::Update() {
  if (!startM) return;
  PlayerController* player = playerController.Get();
  // The ride belongs to first-person play: once the player has left it, it stops for good.
  if (player && !player->fpsMode) {
    startM = false;
    // The ride sets this flag while moving, so it must be cleared here or the player would stay
    // unhittable after leaving.
    player->cantGetHit = false;
    return;
  }
  if (currentPathIndex < 0 || currentPathIndex >= static_cast<int>(followPaths.size())) return;
  FPSfollowPath* main = followPaths[static_cast<size_t>(currentPathIndex)].Get();
  FPSfollowPath* current = currentPath.Get();
  if (!main || !current) return;
  const float dt = df::GameTime().deltaTime;

  if (waitTime > 0.0f) waitTime -= dt;
  if (main->waitZombieDies) main->CheckZombies();
  if (main->waitEnemyDies) main->CheckEnemies();
  // The player can be hit only while standing at a point, not on the way between points.
  if (player) player->cantGetHit = !arrived;

  if (player && !arrived &&
      Utilitiess::Distance(player->transform().position(), current->transform().position()) < kArrivalDistance) {
    arrived = true;
    // Also reached on arriving at a sub-path, where the main point's event has already been used
    // up and nothing runs.
    RunOnce(main->arrivedEvent);
    if (!main->waitZombiesDies.empty() && !main->zombieDiedStartChecking) {
      // The started flag stays set, so returning from a sub-path does not arm the same wait again.
      main->zombieDiedStartChecking = main->waitZombieDies = true;
      main->CheckZombies();
    }
    if (!main->waitEnemiesDies.empty() && !main->enemyDiedStartChecking) {
      main->enemyDiedStartChecking = main->waitEnemyDies = true;
      main->CheckEnemies();
    }
    if (main->subPaths.empty() || TriggerShown()) {
      waitTime = current->waitTime;
    } else {
      subPath = true;
      waitTime = df::Engine::Current().random.Range(main->subPatRandomWaitTime.x, main->subPatRandomWaitTime.y);
    }
  }

  if (arrived) {
    // Settled once for each main point; the flag is cleared again when the ride advances.
    if (!checkingComplete) {
      if (TriggerShown()) {
        main->waitForNextTrigger = false;
        ResolveChecks(*main);
      } else if ((main->zombieDiedStartChecking || main->enemyDiedStartChecking) && !main->waitZombieDies &&
                 !main->waitEnemyDies) {
        ResolveChecks(*main);
      }
    }
    if (subPath) {
      // Crouching after the wait sends the player to a random sub-path. Arriving there draws a new
      // wait, so he keeps changing spots until the checks above resolve.
      if (waitTime <= 0.0f && player && player->_crouched && !main->subPaths.empty()) {
        const int n = static_cast<int>(main->subPaths.size());
        FPSfollowPath* next = main->subPaths[static_cast<size_t>(df::Engine::Current().random.Range(0, n))].Get();
        if (next) {
          currentPath = next;
          current = next;
          arrived = false;
        }
      }
    } else if (waitTime <= 0.0f && !main->waitZombieDies && !main->waitEnemyDies && !main->waitForNextTrigger) {
      RunOnce(main->leftEvent);
      // At the last point the index stays put and the carrier rests there; the leaving event has
      // already been used and does not repeat.
      if (currentPathIndex < static_cast<int>(followPaths.size()) - 1) {
        currentPathIndex += 1;
        main = followPaths[static_cast<size_t>(currentPathIndex)].Get();
        currentPath = main;
        current = main;
        arrived = false;
        checkingComplete = false;
        if (!main) return;
      }
    }
  }

  if (!paused && current) GoToPath(*main, *current);
}

void FPSFollowPaths::GoToPath(FPSfollowPath& main, FPSfollowPath& current) {
  df::GameObject* carrier = followObj.Get();
  if (!carrier) return;
  const float dt = df::GameTime().deltaTime;
  df::Transform& t = carrier->transform();
  const df::Transform& goal = current.transform();
  // Limited to speed times frame time and stops exactly on the goal, so a long frame cannot carry
  // it past.
  t.SetPosition(df::math::MoveTowards(t.position(), goal.position(), current.MoveSpeed * dt));
  if (main.targetLookatPoint) {
    df::Vec3 to = main.targetLookatPoint->transform().position() - t.position();
    // Flattened so that the carrier only turns about the vertical and does not tilt toward a
    // higher or lower look point.
    to.y = 0.0f;
    if (glm::dot(to, to) > 1e-8f)
      t.SetRotation(df::math::Slerp(t.rotation(), df::math::LookRotation(to), dt * main.RotateSpeed));
  } else {
    t.SetRotation(df::math::Lerp(t.rotation(), goal.rotation(), dt * current.RotateSpeed));
  }
  if (df::GameObject* target = targetObj.Get()) {
    df::Transform& tt = target->transform();
    const df::Vec3 lp = tt.localPosition();
    // Only the local height moves, at the same speed as the carrier; x and z are passed back
    // unchanged.
    tt.SetLocalPosition(df::math::MoveTowards(lp, df::Vec3(lp.x, current.TargetYPos, lp.z), current.MoveSpeed * dt));
  }
}
