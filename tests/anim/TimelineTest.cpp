// Timelines: signals call a named handler on the bound object once, at their time;
// activation tracks show an object inside its span; animation tracks set triggers.
#include "AnimFixture.h"
#include "AnimTestUtil.h"
#include "engine/anim/TimelinePlayer.h"

using namespace animtest;

namespace {

// Records what a timeline calls on its bound object: the game time of each ExecuteNextEvent and
// the argument of each Spawn. The player tests parse an asset from JSON, bind the names its tracks
// use to objects in the world, call Play and run frames. They then compare this log and the state
// of the bound objects with the times in the asset. The load test needs no world and checks the
// error text alone.
class SignalLog : public df::Component {
  DF_COMPONENT(SignalLog)
 public:
  std::vector<double> at;
  std::vector<int> counts;
  void ExecuteNextEvent() { at.push_back(df::Engine::Current().time.time); }
  void Spawn(int count) { counts.push_back(count); }
  // Pairs each name with its member function. The names must match the handler strings in the
  // timeline's JSON, since a signal carries nothing else to tell which function it means.
  template <class V> void Handlers(V& v) {
    v("ExecuteNextEvent", &SignalLog::ExecuteNextEvent);
    v("Spawn", &SignalLog::Spawn);
  }
};
DF_COMPONENT_IMPL(SignalLog)

class TimelineTest : public AnimFixture {};

TEST_F(TimelineTest, SignalsActivationsAndTriggersPlayOnceInGameTime) {
  df::TimelineAsset asset;
  df::AnimError err;
  ASSERT_TRUE(df::TimelineAsset::FromJson(df::Json::parse(R"({"name": "Cut", "length": 2.0, "tracks": [
      {"type": "signal", "binding": "Events", "signals": [{"t": 0.5, "handler": "ExecuteNextEvent"},
                                                            {"t": 1.5, "handler": "ExecuteNextEvent"}]},
      {"type": "activation", "binding": "Door", "active": [{"start": 0.25, "end": 1.0}]},
      {"type": "animation", "binding": "Actor", "keys": [{"t": 1.0, "trigger": "Go"}]}]})"),
                                          "cut.json", asset, err))
      << err.Describe();
  // The clips go in before the controller that names them, as its loading looks them up.
  AddClips(df::Json::array({ClipJson("T/A", 1.0f, true), ClipJson("T/B", 1.0f, true)}));
  auto* c = AddController("TL", R"({"name": "TL", "parameters": {"Go": "trigger"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "T/A", "transitions": [{"to": "B", "conditions": ["Go"], "duration": 0}]},
      {"name": "B", "motion": "T/B"}]}]})");
  df::GameObject* actor = Character("Actor", c);
  df::GameObject* events = engine.world.CreateGameObject("Events");
  SignalLog* log = events->AddComponent<SignalLog>();
  df::GameObject* door = engine.world.CreateGameObject("Door");
  // Starts hidden, so finding it active later shows that the track switched it on.
  door->SetActive(false);
  df::TimelinePlayer* tp = engine.world.CreateGameObject("Director")->AddComponent<df::TimelinePlayer>();
  tp->SetAsset(&asset);
  // The keys are the binding names from the asset's tracks, which need not be the objects' own
  // names.
  tp->bindings = {{"Events", df::Ref<df::GameObject>(events)}, {"Door", df::Ref<df::GameObject>(door)},
                  {"Actor", df::Ref<df::GameObject>(actor)}};
  Frames(5);
  // Having an asset and bindings does not start the timeline; that takes Play.
  EXPECT_FALSE(tp->isPlaying());
  double start = engine.time.time;
  tp->Play();
  EXPECT_TRUE(tp->isPlaying());
  engine.time.timeScale = 0.5f;  // slow motion stretches the timeline
  // At 60 frames a second and half speed, 62 frames make 62 / 120 = 0.517 s of game time. That is
  // past the first signal at 0.5 s and inside the door's span of 0.25 to 1.0 s.
  Frames(62);                    // just past 0.5 s of game time
  ASSERT_EQ(log->at.size(), 1u);
  // A signal fires on a frame, so it can be late by up to one frame, which is 1/120 s of game time
  // at half speed.
  EXPECT_NEAR(log->at[0] - start, 0.5, 1.0 / 120 + 1e-6);
  EXPECT_TRUE(door->activeSelf());
  engine.time.timeScale = 1.0f;
  // Adds 31 / 60 = 0.517 s, about 1.03 s in all. The door's span has ended and the Go key at 1.0 s
  // has moved the actor to B.
  Frames(31);  // past 1.0 s
  EXPECT_FALSE(door->activeSelf());
  EXPECT_TRUE(actor->GetComponent<df::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("B"));
  // Brings the total to about 2.03 s, past the second signal at 1.5 s and the length of 2 s, where
  // the player stops by itself.
  Frames(60);
  EXPECT_EQ(log->at.size(), 2u);
  EXPECT_FALSE(tp->isPlaying());
  // Another second without a third entry shows that the timeline does not start over.
  Frames(60);
  EXPECT_EQ(log->at.size(), 2u);
  // Stopped early, nothing more fires.
  tp->Play();
  // Stops at about 0.17 s, before the first signal is due. The 120 frames that follow would have
  // covered the full 2 s.
  Frames(10);
  tp->Stop();
  Frames(120);
  EXPECT_EQ(log->at.size(), 2u);
}

TEST_F(TimelineTest, ASignalHandsItsArgumentToTheHandler) {
  df::TimelineAsset asset;
  df::AnimError err;
  ASSERT_TRUE(df::TimelineAsset::FromJson(df::Json::parse(R"({"name": "Cut", "length": 1.0, "tracks": [
      {"type": "signal", "binding": "Events", "signals": [{"t": 0.1, "handler": "Spawn", "int": 3},
                                                            {"t": 0.2, "handler": "Spawn"}]}]})"),
                                          "cut.json", asset, err))
      << err.Describe();
  df::GameObject* events = engine.world.CreateGameObject("Events");
  SignalLog* log = events->AddComponent<SignalLog>();
  df::TimelinePlayer* tp = engine.world.CreateGameObject("Director")->AddComponent<df::TimelinePlayer>();
  tp->SetAsset(&asset);
  tp->bindings = {{"Events", df::Ref<df::GameObject>(events)}};
  tp->Play();
  Frames(20);
  // Both signals are due within the 20 frames, about 0.33 s. The second has no argument, and its
  // handler receives 0.
  EXPECT_EQ(log->counts, (std::vector<int>{3, 0}));
}

TEST(TimelineAssetLoad, BadTrackIsALoadErrorNamingTheField) {
  df::TimelineAsset a;
  df::AnimError err;
  EXPECT_FALSE(df::TimelineAsset::FromJson(df::Json::parse(R"({"name": "x", "length": 1, "tracks": [
      {"type": "signal", "binding": "E", "signals": [{"t": 3, "handler": "H"}]}]})"), "t.json", a, err));
  EXPECT_EQ(err.Describe(), "t.json: tracks[0].signals[0].t: time outside the timeline");
  EXPECT_FALSE(df::TimelineAsset::FromJson(df::Json::parse(R"({"name": "x", "length": 1, "tracks": [
      {"type": "signal", "binding": "E", "signals": [{"t": 0.5, "handler": "H", "int": 1, "string": "a"}]}]})"),
                                           "t.json", a, err));
  // The path ends at the signal and not at a field, because the two arguments are each valid and
  // just their combination is wrong.
  EXPECT_EQ(err.Describe(), "t.json: tracks[0].signals[0]: a signal takes at most one argument");
}

}  // namespace
