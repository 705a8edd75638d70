// Clip events through the state machine: once per loop, at the frame the clip passes
// them, scaled by playback speed and by the game's time scale.
#include <cmath>
#include <limits>

#include "AnimTestUtil.h"

using namespace animtest;

namespace {

struct EventCase {
  const char* label;
  float frameDt;    // real frame time
  float timeScale;  // game time scale
  float speed;      // animator speed
};

class ClipEventTiming : public ::testing::TestWithParam<EventCase> {};

TEST_P(ClipEventTiming, FiresOncePerLoopAtTheFrameThatPassesIt) {
  const EventCase& c = GetParam();
  Rig rig;
  rig.AddClips(df::Json::array({ClipJson("Shoot", 1.0f, true, df::Json::array({{{"t", 0.5}, {"name", "CapacityDowner"}}}))}));
  rig.Load(R"({"name": "t", "layers": [{"name": "Base", "states": [{"name": "Shoot", "motion": "Shoot"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  ci.speed = c.speed;
  double clipTime = 0.0;  // what the clip should have played so far
  std::vector<double> firedAt;
  for (int frame = 0; frame < 2000; ++frame) {
    float dt = c.frameDt * c.timeScale;
    double before = clipTime;
    clipTime += static_cast<double>(dt) * c.speed;
    auto names = Step(ci, dt);
    int n = Count(names, "event:CapacityDowner");
    ASSERT_LE(n, 1) << "frame " << frame;
    if (n == 1) {
      // The event belongs to the frame whose clip interval holds a half-second mark.
      double mark = std::floor(clipTime - 0.5) + 0.5;
      EXPECT_GE(mark, before - 1e-4) << "frame " << frame;
      EXPECT_LE(mark, clipTime + 1e-4) << "frame " << frame;
      firedAt.push_back(clipTime);
    }
  }
  if (c.timeScale == 0.0f) {
    EXPECT_TRUE(firedAt.empty());
    return;
  }
  double loops = clipTime;  // one event per second of clip time
  EXPECT_NEAR(static_cast<double>(firedAt.size()), std::floor(loops - 0.5) + 1.0, 1.0);
  for (size_t i = 1; i < firedAt.size(); ++i) EXPECT_NEAR(firedAt[i] - firedAt[i - 1], 1.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Scaling, ClipEventTiming,
                         ::testing::Values(EventCase{"normal", 1.0f / 60, 1.0f, 1.0f},
                                           EventCase{"speed2", 1.0f / 60, 1.0f, 2.0f},
                                           EventCase{"slowmo", 1.0f / 60, 0.3f, 1.0f},
                                           EventCase{"paused", 1.0f / 60, 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ClipEvents, FirstFrameFiresEventAtZeroAndSpeedTwoHalvesTheWait) {
  Rig rig;
  rig.AddClips(df::Json::array({ClipJson("Reload", 1.0f, false,
                                         df::Json::array({{{"t", 0.0}, {"name", "ReloadSound"}, {"int", 1}},
                                                          {{"t", 0.9}, {"name", "ReloadDone"}}}))}));
  rig.Load(R"({"name": "t", "layers": [{"name": "Base", "states": [{"name": "R", "motion": "Reload"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  ci.speed = 2.0f;
  std::vector<df::AnimNotification> out;
  df::RootSample root;
  ci.Update(0.1f, out, root);
  ASSERT_EQ(out.size(), 2u);  // enter, then the event at 0
  EXPECT_EQ(out[1].event->name, "ReloadSound");
  EXPECT_EQ(out[1].event->arg, df::ClipEvent::Arg::Int);
  EXPECT_EQ(out[1].event->intArg, 1);
  int done = 0;
  for (int i = 0; i < 20; ++i) done += Count(Step(ci, 0.1f), "event:ReloadDone");
  EXPECT_EQ(done, 1);  // a non-looping clip fires once and then holds its last frame
}

TEST(RootMotion, WalkClipMovesByItsDistanceAcrossLoops) {
  Rig rig;
  rig.AddClips(df::Json::array({ClipJson("Walk", 1.2f, true, df::Json::array(), 1.5f)}));
  rig.Load(R"({"name": "t", "layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "Walk"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  glm::vec3 moved(0.0f);
  for (int i = 0; i < 180; ++i) {  // 3 s, two and a half loops
    df::RootSample r;
    Step(ci, 1.0f / 60, &r);
    moved += r.position;
  }
  EXPECT_NEAR(moved.z, 1.5f * 3.0f, 0.01f);
  EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
}

}  // namespace

namespace {

// Play times a runaway speed produces (a boost of 1e39 once reached the animator): sampling
// stays inside the keys and stepping through events ends, with a bounded number of calls.
TEST(ClipEvents, RunawayAndNonFiniteTimesNeitherOverrunKeysNorLoopForEver) {
  Rig rig;
  rig.AddClips(df::Json::array({ClipJson("Loop", 1.0f, true, df::Json::array({{{"t", 0.5}, {"name", "Step"}}}))}));
  const df::AnimationClip& clip = *rig.clips.Find("Loop");
  const df::BoneTrack& track = clip.tracks.front();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float from, to;
    int maxEvents;
  };
  const Case cases[] = {{0.0f, 3.0f, 3},  {0.0f, 1e30f, static_cast<int>(df::kMaxCyclesPerStep) + 1},
                        {0.0f, inf, 0},   {nan, 1.0f, 0},
                        {0.0f, nan, 0},   {-inf, inf, 0}};
  for (const Case& c : cases) {
    int events = 0;
    clip.ForEachEvent(c.from, c.to, true, [&](const df::ClipEvent&) { ++events; });
    EXPECT_LE(events, c.maxEvents) << c.from << ".." << c.to;
    clip.RootDelta(c.from, c.to);
  }
  for (float t : {nan, inf, -inf, 3e38f}) {
    const glm::quat q = clip.SampleRotation(track, clip.LocalTime(t));
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x)) << t;
  }
  df::ControllerInstance ci;
  rig.Load(R"({"name": "t", "layers": [{"name": "Base", "states": [{"name": "Loop", "motion": "Loop"}]}]})");
  ci.Init(&rig.controller);
  ci.speed = 1e30f;
  for (int i = 0; i < 3; ++i) EXPECT_LE(Count(Step(ci, 0.02f), "event:Step"), df::kMaxCyclesPerStep + 1);
}

}  // namespace
