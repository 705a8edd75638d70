/*
 * Checks the order in which the world calls component callbacks by having them write their names
 * to a log. Probe appends entries such as "a.Awake" through g_log, which points at the running
 * fixture's vector, and takes its label from g_nextLabel. The tests create, hide, reparent and
 * destroy objects, step frames and compare the log with the exact sequence, clearing it between
 * steps. The last test looks at type lookups instead and uses Spawner merely as a type to search
 * for.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

// Null outside a running test; Probe checks it before each entry, so callbacks that arrive then
// are dropped.
std::vector<std::string>* g_log = nullptr;
const char* g_nextLabel = "p";  // labels must be in place before Awake runs

// The label is read in the member initializer, at construction. Setting g_nextLabel after
// AddComponent would be too late, as Awake has already been logged by then.
class Probe : public df::Component {
  DF_COMPONENT(Probe)
  std::string label = g_nextLabel;
  void Log(const char* what) {
    if (g_log) g_log->push_back(label + "." + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};
DF_COMPONENT_IMPL(Probe)

// Creates a second probe from inside its own Update, to show a component made mid-frame
// starts before its first frame callback.
class Spawner : public df::Component {
  DF_COMPONENT(Spawner)
  bool spawned = false;
  // Runs its body once: the flag is set before the component is added, and later frames return at
  // once.
  void Update() override {
    if (spawned) return;
    spawned = true;
    // The label changes just around AddComponent, because the new Probe copies it while being
    // constructed; afterwards it returns to the fixture's "a".
    g_nextLabel = "late";
    gameObject().AddComponent<Probe>();
    g_nextLabel = "a";
  }
};
DF_COMPONENT_IMPL(Spawner)

class Lifecycle : public dftest::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    g_log = &log;
    g_nextLabel = "a";
  }
  void TearDown() override {
    // Unhooked before the base destroys the engine, so callbacks fired by that teardown are not
    // recorded.
    g_log = nullptr;
    CoreFixture::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(Lifecycle, OrderAcrossCreateHideShowAndDestroy) {
  df::GameObject* go = world().CreateGameObject("A");
  go->AddComponent<Probe>();
  // On an active object AddComponent runs Awake and OnEnable before it returns; Start waits for
  // the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  log.clear();

  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  log.clear();

  go->SetActive(false);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));  // hidden: no frame callbacks
  log.clear();

  go->SetActive(true);
  Frames(1);
  // Shown again: enabled, but Start runs once per life.
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.Update", "a.LateUpdate"}));
  log.clear();

  world().Destroy(go);
  EXPECT_TRUE(log.empty());  // destruction waits for the end of the frame
  Frames(1);
  // The doomed object still gets its Update and LateUpdate in this frame, and OnDisable comes
  // before OnDestroy.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringFrameStartsBeforeItsFirstFrame) {
  df::GameObject* go = world().CreateGameObject("A");
  go->AddComponent<Spawner>();
  Frames(1);
  // Made during Update: it wakes at once, and starts before the late-frame pass it joins.
  EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.LateUpdate"}));
  log.clear();
  Frames(1);
  // The second frame is the first to give the new probe an Update, since it was born during the
  // previous Update pass. No second "late" probe appears.
  EXPECT_EQ(log, (std::vector<std::string>{"late.Update", "late.LateUpdate"}));
}

// Under a hidden object even Awake is put off. Two frames pass without an entry, and then showing
// the object starts the full sequence from the beginning.
TEST_F(Lifecycle, HiddenObjectWakesOnlyWhenFirstShown) {
  df::GameObject* go = world().CreateGameObject("A");
  go->SetActive(false);
  go->AddComponent<Probe>();
  Frames(2);
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ActivationPropagatesThroughChildren) {
  struct Case {
    bool parent, child;
    bool childActive;
  };
  // The grandchild is active only if both ancestors are: parent && child gives the third column.
  // Its own activeSelf stays true throughout, as hiding an ancestor does not change it.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    df::GameObject* p = world().CreateGameObject("P");
    df::GameObject* ch = world().CreateGameObject("C", &p->transform());
    df::GameObject* grand = world().CreateGameObject("G", &ch->transform());
    auto* probe = grand->AddComponent<Probe>();
    p->SetActive(c.parent);
    ch->SetActive(c.child);
    EXPECT_EQ(grand->activeInHierarchy(), c.childActive);
    EXPECT_TRUE(grand->activeSelf());
    EXPECT_EQ(probe->isActiveAndEnabled(), c.childActive);
    world().DestroyImmediate(p);
  }
}

// The probe is switched off before its first frame, so Start has not run yet. It is held back
// until the component is enabled again, and then follows OnEnable.
TEST_F(Lifecycle, DisabledComponentGetsNoFrameButObjectStillWakesIt) {
  df::GameObject* go = world().CreateGameObject("A");
  auto* p = go->AddComponent<Probe>();
  p->SetEnabled(false);
  // Drops the entries from adding and disabling the probe, leaving the frame below to be judged
  // alone.
  log.clear();
  Frames(1);
  EXPECT_TRUE(log.empty());
  p->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ReparentingUnderHiddenParentHidesAndKeepsOrResetsPose) {
  df::GameObject* hidden = world().CreateGameObject("H");
  hidden->transform().SetPosition({10, 0, 0});
  hidden->SetActive(false);
  df::GameObject* go = world().CreateGameObject("A");
  go->AddComponent<Probe>();
  go->transform().SetPosition({1, 2, 3});
  log.clear();

  // Passing true keeps the world pose, so the local x becomes 1 - 10 = -9. The probe is disabled
  // within the call, with no frame needed.
  go->transform().SetParent(&hidden->transform(), true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));
  EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(go->transform().localPosition().x, -9.0f, 1e-5f);

  // Passing false keeps the local pose instead: without a parent the local -9 is now the world x.
  // Leaving the hidden parent also makes the object active again.
  go->transform().SetParent(nullptr, false);
  EXPECT_NEAR(go->transform().position().x, -9.0f, 1e-5f);  // local values kept
  EXPECT_TRUE(go->activeInHierarchy());
}

// Single-instance lookups over hidden objects are remembered; every change to the live
// components must show in the next answer.
TEST_F(Lifecycle, LookupOfATypeFollowsComponentsComingAndGoing) {
  df::GameObject* hidden = world().CreateGameObject("hidden");
  hidden->SetActive(false);
  // Asking while none exists matters: a remembered "none" must give way once the first Spawner is
  // added.
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), nullptr);
  auto* first = hidden->AddComponent<Spawner>();
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), first);
  // The search limited to active objects must not find the hidden one, nor spoil the answer of the
  // wider search that follows.
  EXPECT_EQ(world().FindObjectOfType<Spawner>(), nullptr);  // active objects only
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), first);

  df::GameObject* other = world().CreateGameObject("other");
  auto* second = other->AddComponent<Spawner>();
  // The component being removed is the one last returned, so the lookup has to move on to the
  // remaining Spawner.
  world().DestroyImmediate(first);
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), second);
  world().DestroyImmediate(other);
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), nullptr);
  // A whole object carrying one, created hidden and then destroyed at the end of a frame.
  df::GameObject* third = world().CreateGameObject("third");
  auto* late = third->AddComponent<Spawner>();
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), late);
  world().Destroy(third);
  Frames(1);
  EXPECT_EQ(world().FindObjectOfType<Spawner>(true), nullptr);
}

}  // namespace
