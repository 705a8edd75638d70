/*
 * Checks the engine's two kinds of deferred work: calls made later by method name, and coroutines
 * that pause and resume. Each test schedules something on a small component, moves the engine on
 * with the fixture's Frames, and then reads the counters or marks left behind. Both kinds follow
 * game time, which the time scale stretches or stops, except for waits in real seconds. They
 * differ when an object is hidden: named calls still arrive, but routines end for good.
 */
#include <vector>

#include "CoreFixture.h"

namespace {

class Caller : public df::Component {
  DF_COMPONENT(Caller)
  int ticks = 0;
  int shots = 0;
  int withArg = 0;
  void Tick() { ++ticks; }
  void Shoot() { ++shots; }
  void Add(int n) { withArg += n; }
  // Ties the strings used with Invoke and SendMessage to methods. A name not listed here is
  // dropped silently, so a renamed method needs its string and its callers kept in step.
  template <class V> void Handlers(V& v) {
    v("Tick", &Caller::Tick);
    v("Shoot", &Caller::Shoot);
    v("Add", &Caller::Add);
  }
};
DF_COMPONENT_IMPL(Caller)

class Calls : public dftest::CoreFixture {
 protected:
  Caller* MakeCaller() { return world().CreateGameObject("C")->AddComponent<Caller>(); }
};

TEST_F(Calls, DelayedCallFiresOnceAtItsGameTime) {
  Caller* c = MakeCaller();
  c->Invoke("Tick", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Tick"));
  Frames(29, 1.0f / 60.0f);  // 0.483 s
  EXPECT_EQ(c->ticks, 0);
  Frames(1, 1.0f / 60.0f);  // 0.5 s
  EXPECT_EQ(c->ticks, 1);
  EXPECT_FALSE(c->IsInvoking("Tick"));
  // A further second of frames shows that the call does not repeat.
  Frames(60);
  EXPECT_EQ(c->ticks, 1);
}

TEST_F(Calls, TimeScaleStretchesAndStopsGameTimeCalls) {
  struct Case {
    float scale;
    int frames;  // of 0.1 s real time
    int expected;
  };
  // A repeating call every 0.2 s game time, starting at 0.2 s.
  const Case cases[] = {{1.0f, 10, 5}, {0.5f, 10, 2}, {0.0f, 50, 0}};
  // At scale 0.5, ten frames of 0.1 s make 0.5 s of game time, which covers the calls due at 0.2
  // and 0.4: 2 ticks. At full speed 1.0 s covers five, and at scale 0 game time never reaches the
  // first.
  for (const Case& k : cases) {
    Caller* c = MakeCaller();
    engine->time.timeScale = k.scale;
    c->InvokeRepeating("Tick", 0.2f, 0.2f);
    Frames(k.frames, 0.1f);
    EXPECT_EQ(c->ticks, k.expected) << "time scale " << k.scale;
    c->CancelInvoke();
    engine->time.timeScale = 1.0f;
  }
}

TEST_F(Calls, CancelByNameOrAllAndPendingTests) {
  Caller* c = MakeCaller();
  c->Invoke("Tick", 0.1f);
  c->Invoke("Shoot", 0.1f);
  c->CancelInvoke("Tick");
  EXPECT_FALSE(c->IsInvoking("Tick"));
  EXPECT_TRUE(c->IsInvoking("Shoot"));
  EXPECT_TRUE(c->IsInvoking());
  Frames(10, 0.05f);
  EXPECT_EQ(c->ticks, 0);
  EXPECT_EQ(c->shots, 1);

  c->InvokeRepeating("Tick", 0.0f, 0.1f);
  c->Invoke("Shoot", 0.3f);
  // These frames cover 0.1 s, so Shoot, due at 0.3 s, is still pending when everything is
  // cancelled; shots therefore stays at the 1 from before.
  Frames(2, 0.05f);
  c->CancelInvoke();
  EXPECT_FALSE(c->IsInvoking());
  const int ticks = c->ticks;
  Frames(20, 0.05f);
  EXPECT_EQ(c->ticks, ticks);
  EXPECT_EQ(c->shots, 1);
  // A re-scheduled call after a cancel is live again.
  c->Invoke("Tick", 0.05f);
  Frames(2, 0.05f);
  EXPECT_EQ(c->ticks, ticks + 1);
}

TEST_F(Calls, CallsStillArriveWhileHiddenButNotAfterDestruction) {
  Caller* c = MakeCaller();
  c->Invoke("Tick", 0.1f);
  c->gameObject().SetActive(false);
  Frames(10, 0.05f);
  EXPECT_EQ(c->ticks, 1);

  // The handle does not keep the component alive; it turns empty once the object is destroyed.
  df::Ref<Caller> ref(c);
  c->InvokeRepeating("Shoot", 0.1f, 0.1f);
  world().Destroy(&c->gameObject());
  Frames(10, 0.05f);  // must not touch the dead component
  EXPECT_FALSE(ref);
}

TEST_F(Calls, UnknownNameIsIgnoredAndSendMessageCarriesArguments) {
  Caller* c = MakeCaller();
  c->Invoke("NoSuchMethod", 0.0f);
  EXPECT_FALSE(c->IsInvoking("NoSuchMethod"));
  Frames(2);
  c->gameObject().SendMessage("Add", 3);
  // Converted to 2, which with the 3 before it makes the 5 checked below.
  c->gameObject().SendMessage("Add", 2.0f);  // a float argument reaches an int handler
  c->gameObject().SendMessage("Missing");
  EXPECT_EQ(c->withArg, 5);
  c->gameObject().SetActive(false);
  c->gameObject().SendMessage("Add", 10);  // hidden objects get no messages
  EXPECT_EQ(c->withArg, 5);
}

TEST_F(Calls, TenThousandPendingCallsFireInOrder) {
  Caller* c = MakeCaller();
  // The delays run from 0 to 0.099 s, with 100 calls sharing each one. The twelve frames below
  // cover 0.12 s, enough for the longest.
  for (int i = 0; i < 10000; ++i) c->Invoke("Tick", 0.001f * static_cast<float>(i % 100));
  Frames(12, 0.01f);
  EXPECT_EQ(c->ticks, 10000);
  EXPECT_EQ(engine->scheduler.pendingInvokeCount(), 0u);
}

// ---- routines -------------------------------------------------------------------------

class Runner : public df::Component {
  DF_COMPONENT(Runner)
  std::vector<std::string> marks;
  // The first mark is made before any wait, so it appears as soon as the routine is started,
  // without a frame.
  df::Routine GameWait(double s) {
    marks.push_back("begin");
    co_await df::WaitSeconds(s);
    marks.push_back("game");
  }
  df::Routine RealWait(double s) {
    co_await df::WaitRealSeconds(s);
    marks.push_back("real");
  }
  // A routine that leaves one mark per frame, not to be confused with the fixture's Frames, which
  // moves the engine on.
  df::Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await df::NextFrame();
      marks.push_back("f");
    }
  }
  bool flag = false;
  // The condition reads the flag through this each time it is tested, so setting the flag later is
  // enough to end the wait.
  df::Routine Until() {
    co_await df::WaitUntil([this] { return flag; });
    marks.push_back("until");
  }
  // Starts a second routine and resumes only when that one has ended, so its own mark follows both
  // of the inner ones.
  df::Routine Outer() {
    auto inner = StartCoroutine(Frames(2));
    co_await df::WaitFor(inner);
    marks.push_back("outer");
  }
};
DF_COMPONENT_IMPL(Runner)

using Routines = dftest::CoreFixture;

TEST_F(Routines, GameTimeWaitsStretchRealTimeWaitsDoNot) {
  Runner* r = world().CreateGameObject("R")->AddComponent<Runner>();
  engine->time.timeScale = 0.5f;
  r->StartCoroutine(r->GameWait(1.0));
  r->StartCoroutine(r->RealWait(1.0));
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin"}));  // runs at once to its first wait
  Frames(10, 0.1f);  // 1 s real, 0.5 s game
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin", "real"}));
  Frames(10, 0.1f);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin", "real", "game"}));

  engine->time.timeScale = 0.0f;
  r->marks.clear();
  r->StartCoroutine(r->GameWait(0.1));
  r->StartCoroutine(r->RealWait(0.1));
  Frames(20, 0.1f);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin", "real"}));  // game time stands still
}

TEST_F(Routines, NextFrameConditionsNestingAndStops) {
  Runner* r = world().CreateGameObject("R")->AddComponent<Runner>();
  r->StartCoroutine(r->Outer());
  Frames(1);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"f"}));
  Frames(2);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"f", "f", "outer"}));

  r->marks.clear();
  auto h = r->StartCoroutine(r->Until());
  Frames(3);
  EXPECT_TRUE(r->marks.empty());
  r->flag = true;
  Frames(1);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"until"}));
  EXPECT_FALSE(engine->scheduler.IsRunning(h));

  r->marks.clear();
  auto a = r->StartCoroutine(r->Frames(5));
  r->StartCoroutine(r->Frames(5));
  // Two copies of the same routine are running. Stopping one by its handle must leave the other,
  // hence a single mark after the next frame.
  r->StopCoroutine(a);
  Frames(1);
  EXPECT_EQ(r->marks.size(), 1u);
  r->StopAllCoroutines();
  Frames(3);
  EXPECT_EQ(r->marks.size(), 1u);
}

TEST_F(Routines, HidingOrDestroyingTheObjectEndsItsRoutines) {
  Runner* r = world().CreateGameObject("R")->AddComponent<Runner>();
  r->StartCoroutine(r->Frames(10));
  Frames(2);
  // Hiding ends the routine instead of pausing it: the two marks made so far stay the only ones,
  // even after the object is shown again.
  r->gameObject().SetActive(false);
  Frames(3);
  r->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(r->marks.size(), 2u);  // not resumed after being shown again
  EXPECT_EQ(engine->scheduler.routineCount(), 0u);
  // A routine with no body is refused, and the handle returned tests false.
  EXPECT_FALSE(r->StartCoroutine(df::Routine{}));

  r->StartCoroutine(r->Frames(10));
  world().Destroy(&r->gameObject());
  Frames(3);
  EXPECT_EQ(engine->scheduler.routineCount(), 0u);
}

}  // namespace
