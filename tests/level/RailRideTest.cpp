// The first-person rail driver and the died-group watchers on small rails built in code: the
// player stands in for the ride (moved onto the carrier each frame), characters are set-ups
// whose controllers are flipped to dead by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/camera/FPSFollowPaths.h"
#include "game/camera/FPSfollowPath.h"
#include "game/level/EnemiesDiedCallbackEvent.h"
#include "game/level/EventingScript.h"
#include "game/level/StaticZombieSetup.h"
#include "game/level/ZombiesDiedCallbackEvent.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace leveltest {
namespace {

// Steps a small world at a fixed sixtieth of a second to check how a ride moves, waits, fires its
// events and lets go. A ride test places its points, runs one frame so that they wake, then calls
// Start to hand them and the carrier to the rail. After that the tests change, between frames, the
// state the rail reads: the trigger's visibility, a controller's state, the player's flags. Events
// are seen through marker objects that they show. The watcher test shares the fixture but never
// starts the ride.
constexpr float kDt = 1.0f / 60.0f;

// The raw pointers below lead into the world of the current engine, so they are good only until
// that engine is reset.
class RailRide : public ::testing::Test {
 protected:
  // Also called by hand to get a second world within one test, so it has to reassign every pointer
  // the fixture holds.
  void SetUp() override {
    df::EngineOptions o;
    o.seed = 3;
    engine = std::make_unique<df::Engine>(o);
    df::World& w = engine->world;
    df::GameObject* p = w.CreateGameObject("Player");
    player = p->AddComponent<PlayerController>();  // never set up: its own frame does nothing
    player->fpsMode = true;
    carrier = w.CreateGameObject("Carrier");
    // A child of the carrier, so its local y is the aim height above the carrier wherever the ride
    // has got to.
    height = w.CreateGameObject("AimHeight", &carrier->transform());
    trigger = w.CreateGameObject("NextStage");
    trigger->SetActive(false);
    df::GameObject* r = w.CreateGameObject("Rail");
    rail = r->AddComponent<FPSFollowPaths>();
    rail->nextStageTrigger = trigger;
  }

  // Without a parent the point goes under the rail's own object and becomes a main stop; with
  // another parent it stays out of the rail's list. The position is set in world space after
  // parenting.
  FPSfollowPath* Point(const std::string& name, df::Vec3 at, float yaw = 0.0f, df::Transform* parent = nullptr) {
    df::GameObject* go = engine->world.CreateGameObject(name, parent ? parent : &rail->transform());
    go->transform().SetPosition(at);
    go->transform().SetRotation(df::math::Euler(0.0f, yaw, 0.0f));
    return go->AddComponent<FPSfollowPath>();
  }
  // An event whose only action shows a marker, so a test sees whether (and when) it ran.
  EventingScript* Event(const std::string& name, df::GameObject*& marker) {
    // The marker starts hidden and the event can only show it. A test that hides it again after
    // the first run can therefore tell a second run from none.
    marker = engine->world.CreateGameObject(name + "Shown");
    marker->SetActive(false);
    EventingScript* e = engine->world.CreateGameObject(name)->AddComponent<EventingScript>();
    e->eventing.activateObjects.emplace_back(marker);
    return e;
  }
  // A pre-placed zombie whose controller sits on a hidden object (it never runs).
  StaticZombieSetup* Zombie(const std::string& name, bool created = true) {
    StaticZombieSetup* s = engine->world.CreateGameObject(name + "Setup")->AddComponent<StaticZombieSetup>();
    // When `created` is false the setup is left without a controller, which stands for a character
    // that has not come into the level yet.
    if (created) {
      df::GameObject* body = engine->world.CreateGameObject(name);
      body->SetActive(false);
      s->staticZombie.zombieController = body->AddComponent<ZombieController>();
    }
    return s;
  }
  // Call this after the points are placed and one frame has run: the points are collected here,
  // and speeds left at zero get their defaults in that first frame.
  void Start() {
    rail->CollectPoints();
    rail->followObj = carrier;
    rail->targetObj = height;
    rail->playerController = player;
    rail->StartMovement();
  }
  // One frame with the player standing where the carrier is.
  void Frame() {
    // The world runs first and the player is moved afterwards, so during a frame the rail sees the
    // player where the carrier stood at the end of the frame before.
    engine->RunFrame(kDt);
    player->transform().SetPosition(carrier->transform().position());
  }
  // Frames until `done` or the limit; true when `done` came.
  template <class F> bool FramesUntil(F done, int limit = 60 * 30) {
    // The condition is tested before each frame, so one that already holds costs no frames, and
    // once more after the last. The default limit of 1800 frames is 30 seconds of game time.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  std::unique_ptr<df::Engine> engine;
  PlayerController* player = nullptr;
  df::GameObject* carrier = nullptr;
  df::GameObject* height = nullptr;
  df::GameObject* trigger = nullptr;
  FPSFollowPaths* rail = nullptr;
};

// A is 4 units away and gets the default speed of 2, so after 60 frames the carrier is halfway
// there and no arrival disturbs the measurement. B shows that speeds set by hand are kept.
TEST_F(RailRide, SpeedsLeftAtZeroMoveAtTwoAndTurnWithFactorOne) {
  FPSfollowPath* a = Point("A", df::Vec3(0, 0, 4));
  FPSfollowPath* b = Point("B", df::Vec3(0, 0, 8));
  b->MoveSpeed = 5.0f;
  b->RotateSpeed = 3.0f;
  engine->RunFrame(kDt);  // wakes them
  EXPECT_FLOAT_EQ(a->MoveSpeed, 2.0f);
  EXPECT_FLOAT_EQ(a->RotateSpeed, 1.0f);
  EXPECT_FLOAT_EQ(b->MoveSpeed, 5.0f);
  Start();
  for (int i = 0; i < 60; ++i) Frame();
  // One second at the default speed.
  EXPECT_NEAR(carrier->transform().position().z, 2.0f, 0.05f);
}

TEST_F(RailRide, CarriesThroughEveryPointWaitingEachOnesTimeAndFiresItsEventsOnce) {
  FPSfollowPath* a = Point("A", df::Vec3(0, 0, 2), 0.0f);
  FPSfollowPath* b = Point("B", df::Vec3(3, 0, 2), 90.0f);
  FPSfollowPath* c = Point("C", df::Vec3(3, 0, 6), 0.0f);
  for (FPSfollowPath* p : {a, b, c}) p->MoveSpeed = 4.0f;
  b->waitTime = 1.5f;
  b->TargetYPos = 1.2f;
  df::GameObject *arrivedB = nullptr, *leftB = nullptr;
  b->arrivedEvent = Event("ArrivedB", arrivedB);
  b->leftEvent = Event("LeftB", leftB);
  engine->RunFrame(kDt);
  Start();

  float t = 0.0f;
  ASSERT_TRUE(FramesUntil([&] { return rail->currentPathIndex == 1 && rail->arrived; }));
  EXPECT_TRUE(arrivedB->activeSelf());
  EXPECT_FALSE(leftB->activeSelf());
  arrivedB->SetActive(false);  // a second run would show it again
  // The ten-second cap ends the loop if the rail never leaves B, so the checks below fail instead
  // of the test hanging.
  while (rail->currentPathIndex == 1 && t < 10.0f) {
    Frame();
    t += kDt;
  }
  // Timing starts at the first frame seen as arrived, which may already count towards the wait,
  // hence one frame of slack below. Above, 0.2 seconds allows twelve frames for leaving.
  EXPECT_GE(t, 1.5f - kDt);
  EXPECT_LE(t, 1.5f + 0.2f);
  EXPECT_TRUE(leftB->activeSelf());
  ASSERT_TRUE(FramesUntil([&] { return rail->currentPathIndex == 2 && rail->arrived; }));
  // Two seconds on the last point, enough to show that the rail neither runs past the end of its
  // list nor starts over.
  for (int i = 0; i < 120; ++i) Frame();
  // The last point keeps the player; nothing fired twice; the aim height followed B.
  EXPECT_EQ(rail->currentPathIndex, 2);
  EXPECT_NEAR(glm::length(carrier->transform().position() - c->transform().position()), 0.0f, 1e-3f);
  EXPECT_FALSE(arrivedB->activeSelf());
  EXPECT_NEAR(height->transform().localPosition().y, 0.0f, 1e-3f);  // C's own height is 0
  EXPECT_FALSE(player->cantGetHit);  // standing on a point, the player can be hurt
}

// At the default speed, 30 frames cover about 1 of the 10 units, so the carrier is well short of A
// when the flags are read.
TEST_F(RailRide, CannotBeHurtWhileTravelling) {
  Point("A", df::Vec3(0, 0, 10));
  engine->RunFrame(kDt);
  Start();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(rail->arrived);
  EXPECT_TRUE(player->cantGetHit);
}

TEST_F(RailRide, CharactersThatNeverDieHoldTheRailEvenOnceTheTriggerShows) {
  struct Case {
    const char* name;
    bool created;
  };
  for (const Case c : {Case{"never created", false}, Case{"alive", true}}) {
    SCOPED_TRACE(c.name);
    // SetUp's assignment would build the new engine before destroying the old one, so the old one
    // has to go first.
    engine.reset();  // one engine at a time
    SetUp();
    FPSfollowPath* a = Point("A", df::Vec3(0, 0, 1));
    Point("B", df::Vec3(0, 0, 4));
    a->waitZombiesDies.emplace_back(Zombie("Z", c.created));
    engine->RunFrame(kDt);
    Start();
    ASSERT_TRUE(FramesUntil([&] { return rail->arrived; }));
    trigger->SetActive(true);
    // Five seconds with the trigger showing: it does not override a listed character that is
    // missing or still alive.
    for (int i = 0; i < 60 * 5; ++i) Frame();
    EXPECT_EQ(rail->currentPathIndex, 0);
    EXPECT_TRUE(a->waitZombieDies);
  }
}

TEST_F(RailRide, DeathsReleaseThePointAndRunTheirEventOnce) {
  FPSfollowPath* a = Point("A", df::Vec3(0, 0, 1));
  Point("B", df::Vec3(0, 0, 4));
  StaticZombieSetup* z0 = Zombie("Z0");
  StaticZombieSetup* z1 = Zombie("Z1");
  a->waitZombiesDies = {df::Ref<StaticZombieSetup>(z0), df::Ref<StaticZombieSetup>(z1)};
  df::GameObject* died = nullptr;
  a->zombiesDiedEvent = Event("ZombiesDied", died);
  engine->RunFrame(kDt);
  Start();
  ASSERT_TRUE(FramesUntil([&] { return rail->arrived; }));
  // The controller sits on a hidden object and does not run, so the state written here stays as it
  // is.
  z0->staticZombie.zombieController->_zombieState = ZombieState::Death;
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(rail->currentPathIndex, 0);
  EXPECT_FALSE(died->activeSelf());
  z1->staticZombie.zombieController->_zombieState = ZombieState::Death;
  // Five frames at most: the release must follow the last death at once, not after some further
  // wait.
  ASSERT_TRUE(FramesUntil([&] { return rail->currentPathIndex == 1; }, 5));
  EXPECT_TRUE(died->activeSelf());
  // The point drops its event once it has run, which leaves nothing to run a second time.
  EXPECT_FALSE(a->zombiesDiedEvent);
}

TEST_F(RailRide, SubPointsWaitForCrouchingAndStopOnceTheTriggerShows) {
  FPSfollowPath* a = Point("A", df::Vec3(0, 0, 1));
  FPSfollowPath* peek = Point("Peek", df::Vec3(1.5, 0, 1), 0.0f, &engine->world.CreateGameObject("Spots")->transform());
  Point("B", df::Vec3(0, 0, 5));
  a->subPaths.emplace_back(peek);
  a->subPatRandomWaitTime = df::Vec2(0.2f, 0.4f);
  // Keeps the rail at A until the trigger is shown near the end, leaving time to try both standing
  // and crouching.
  a->waitForNextTrigger = true;
  df::GameObject* arrivedA = nullptr;
  a->arrivedEvent = Event("ArrivedA", arrivedA);
  engine->RunFrame(kDt);
  Start();
  ASSERT_EQ(rail->followPaths.size(), 2u);  // the peeking spot is not a main point
  ASSERT_TRUE(FramesUntil([&] { return rail->arrived; }));
  EXPECT_TRUE(rail->subPath);
  // Standing up keeps the player on the main point.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(rail->currentPath.Get(), a);
  player->_crouched = true;
  // The wait between spots is drawn from 0.2 to 0.4 seconds, so five seconds leaves ample room for
  // the wait and the 1.5 units of travel.
  ASSERT_TRUE(FramesUntil([&] { return rail->currentPath.Get() == peek && rail->arrived; }, 60 * 5));
  arrivedA->SetActive(false);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(arrivedA->activeSelf());  // judged against the main point: no second arrival
  trigger->SetActive(true);
  ASSERT_TRUE(FramesUntil([&] { return rail->currentPathIndex == 1; }, 60 * 5));
  EXPECT_FALSE(a->waitForNextTrigger);
  EXPECT_FALSE(rail->subPath);
}

TEST_F(RailRide, PausedTheCarrierHoldsWhileTimersRunAndDeathsAreWatched) {
  FPSfollowPath* a = Point("A", df::Vec3(0, 0, 1));
  Point("B", df::Vec3(0, 0, 6));
  a->waitTime = 1.0f;
  StaticZombieSetup* z = Zombie("Z");
  a->waitZombiesDies.emplace_back(z);
  df::GameObject* died = nullptr;
  a->zombiesDiedEvent = Event("Died", died);
  engine->RunFrame(kDt);
  Start();
  ASSERT_TRUE(FramesUntil([&] { return rail->arrived; }));
  rail->paused = true;
  const df::Vec3 heldAt = carrier->transform().position();
  for (int i = 0; i < 30; ++i) Frame();
  // Thirty frames are half of the one-second wait, so the expected value is the same whether the
  // timer counts up or down.
  EXPECT_NEAR(rail->waitTime, 0.5f, 0.05f);
  z->staticZombie.zombieController->_zombieState = ZombieState::Death;
  // One more second takes the timer past its end, so with the death both reasons to stay at A are
  // gone while the pause still holds.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_TRUE(died->activeSelf());
  EXPECT_EQ(rail->currentPathIndex, 1);  // the rail moved on to the next point...
  EXPECT_EQ(carrier->transform().position(), heldAt);  // ...but the carrier waits
  rail->paused = false;
  // This tests `arrived` before running a frame, so the rail must have cleared it on moving on. A
  // stale value would end the wait at z 1 and fail the next check.
  ASSERT_TRUE(FramesUntil([&] { return rail->arrived; }));
  EXPECT_GT(carrier->transform().position().z, 5.5f);
}

TEST_F(RailRide, LeavingFirstPersonEndsTheRide) {
  Point("A", df::Vec3(0, 0, 10));
  engine->RunFrame(kDt);
  Start();
  for (int i = 0; i < 10; ++i) Frame();
  player->fpsMode = false;
  // Read before the next frame runs and compared exactly below, so even one last step of the
  // carrier after the mode change would fail.
  const df::Vec3 at = carrier->transform().position();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(rail->startM);
  EXPECT_FALSE(player->cantGetHit);
  EXPECT_EQ(carrier->transform().position(), at);
}

// Died-group watchers: run once all listed characters exist and are dead, then hide.
TEST_F(RailRide, DiedWatcherFiresOnceWhenItsWholeGroupIsDead) {
  StaticZombieSetup* z0 = Zombie("Z0");
  StaticZombieSetup* z1 = Zombie("Z1");
  StaticZombieSetup* never = Zombie("Never", false);
  df::GameObject* fired = nullptr;
  auto* watcher = engine->world.CreateGameObject("Watcher")->AddComponent<ZombiesDiedCallbackEvent>();
  watcher->zombies = {df::Ref<StaticZombieSetup>(z0), df::Ref<StaticZombieSetup>(z1)};
  watcher->eventingScript = Event("GroupDead", fired);
  auto* waiting = engine->world.CreateGameObject("Waiting")->AddComponent<ZombiesDiedCallbackEvent>();
  // Shares the dead Z0 with the other watcher, but its second entry has no controller, so this
  // group can never be complete.
  waiting->zombies = {df::Ref<StaticZombieSetup>(z0), df::Ref<StaticZombieSetup>(never)};
  df::GameObject* neverFired = nullptr;
  waiting->eventingScript = Event("NeverDead", neverFired);

  for (int i = 0; i < 10; ++i) engine->RunFrame(kDt);
  z0->staticZombie.zombieController->_zombieState = ZombieState::Death;
  for (int i = 0; i < 10; ++i) engine->RunFrame(kDt);
  EXPECT_FALSE(fired->activeSelf()) << "one of two dead is not the group";
  z1->staticZombie.zombieController->_zombieState = ZombieState::Death;
  // A single frame is enough for the watcher to notice the last death, run its event and hide
  // itself.
  engine->RunFrame(kDt);
  EXPECT_TRUE(fired->activeSelf());
  EXPECT_FALSE(watcher->gameObject().activeSelf());
  fired->SetActive(false);
  for (int i = 0; i < 10; ++i) engine->RunFrame(kDt);
  EXPECT_FALSE(fired->activeSelf()) << "fired a second time";
  EXPECT_FALSE(neverFired->activeSelf()) << "a character never created is not dead";
  EXPECT_TRUE(waiting->gameObject().activeSelf());
}

}  // namespace
}  // namespace leveltest
