// The clip tool's expansion: poses with bases, keys with additions, root velocity,
// mirrored copies, and errors that name the description's field.
#include "AnimTestUtil.h"
#include "engine/anim/ClipAuthoring.h"

using namespace animtest;

namespace {

// Expands short clip descriptions into library JSON and checks the outcome, both for a good
// description and for several bad ones. All cases share a three-bone skeleton whose arms sit at
// mirrored X positions, so a mirrored clip has a matching bone to move to. The good case loads the
// built JSON into a ClipLibrary and samples the clips, so builder and loader are tested together.
// The bad cases stop at the builder and compare its whole error text.
df::Skeleton ArmSkeleton() {
  df::Skeleton s;
  df::AnimError err;
  // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a function
  // that returns one.
  EXPECT_TRUE(df::Skeleton::FromJson(df::Json::parse(R"({"name": "Humanoid", "bones": [
      {"name": "Hips", "position": [0, 1, 0]},
      {"name": "LeftUpperArm", "parent": "Hips", "position": [-0.2, 0.4, 0]},
      {"name": "RightUpperArm", "parent": "Hips", "position": [0.2, 0.4, 0]}]})"), "s.json", s, err));
  return s;
}

TEST(ClipAuthoring, ExpandsPosesRootMotionAndMirrors) {
  df::Skeleton sk = ArmSkeleton();
  // Wave starts from Down and replaces its arm angles [0, 0, 80] with [10, 20, 30]. The key then
  // adds [5, 0, 0], giving [15, 20, 30] at 0.5 s.
  df::Json desc = df::Json::parse(R"({"skeleton": "Humanoid",
    "poses": {"Down": {"LeftUpperArm": [0, 0, 80]}, "Wave": {"base": "Down", "LeftUpperArm": [10, 20, 30], "hips": [0, -0.1, 0]}},
    "clips": [
      {"name": "WaveLeft", "loop": true, "root": {"velocity": [1, 0, 2], "turn": 30},
       "keys": [{"t": 0, "pose": "Down"}, {"t": 0.5, "pose": "Wave", "add": {"LeftUpperArm": [5, 0, 0]}}, {"t": 1, "pose": "Down"}],
       "events": [{"t": 0.5, "name": "Hello", "string": "hi"}]},
      {"name": "WaveRight", "mirror": "WaveLeft"}]})");
  df::Json lib;
  df::AnimError err;
  ASSERT_TRUE(df::BuildClipLibrary(desc, "d.json", sk, lib, err)) << err.Describe();
  df::ClipLibrary clips(&sk);
  ASSERT_TRUE(clips.AddJson(lib, "out.json", err)) << err.Describe();
  const df::AnimationClip* l = clips.Find("WaveLeft");
  const df::AnimationClip* r = clips.Find("WaveRight");
  ASSERT_TRUE(l && r);
  // The description gives no length; it follows from the last key at t = 1.
  EXPECT_FLOAT_EQ(l->length, 1.0f);
  // Left arm keyed at 0.5 s with the base replaced and the addition on top.
  const df::BoneTrack* lt = l->TrackFor(sk.FindBone("LeftUpperArm"));
  ASSERT_TRUE(lt);
  glm::quat want = df::EulerDegrees({15, 20, 30});
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1, hence
  // abs.
  EXPECT_NEAR(std::abs(glm::dot(l->SampleRotation(*lt, 0.5f), want)), 1.0f, 1e-5f);
  // Hips move only in the keyed pose.
  const df::BoneTrack* hips = l->TrackFor(sk.FindBone("Hips"));
  ASSERT_TRUE(hips);
  // The pose's hips value is an offset from the rest position: 1 - 0.1 = 0.9.
  EXPECT_NEAR(l->SamplePosition(*hips, 0.5f).y, 0.9f, 1e-5f);
  EXPECT_NEAR(l->SamplePosition(*hips, 0.0f).y, 1.0f, 1e-5f);
  // The mirror moves the right arm the mirrored way and walks and turns the other way.
  EXPECT_EQ(r->TrackFor(sk.FindBone("LeftUpperArm")), nullptr);
  const df::BoneTrack* rt = r->TrackFor(sk.FindBone("RightUpperArm"));
  ASSERT_TRUE(rt);
  // Mirroring across X moves the track to the other arm, keeps the X angle and negates Y and Z.
  EXPECT_NEAR(std::abs(glm::dot(r->SampleRotation(*rt, 0.5f), df::EulerDegrees({15, -20, -30}))), 1.0f, 1e-5f);
  // Sampled at the very end of a looping clip, which must give the full travel and not wrap to the
  // start. Velocity [1, 0, 2] over 1 s gives (1, 0, 2), and the mirror flips only the sideways
  // part and the turn.
  df::RootSample lr = l->SampleRoot(1.0f), rr = r->SampleRoot(1.0f);
  EXPECT_NEAR(lr.position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(rr.position.x, -1.0f, 1e-5f);
  EXPECT_NEAR(rr.position.z, 2.0f, 1e-5f);
  EXPECT_NEAR(rr.yaw, -30.0f, 1e-5f);
  ASSERT_EQ(r->events.size(), 1u);
  EXPECT_EQ(r->events[0].stringArg, "hi");
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct BadDesc {
  const char* label;
  const char* json;
  const char* error;
};

class BadDescription : public ::testing::TestWithParam<BadDesc> {};

TEST_P(BadDescription, NamesTheField) {
  df::Skeleton sk = ArmSkeleton();
  df::Json lib;
  df::AnimError err;
  EXPECT_FALSE(df::BuildClipLibrary(df::Json::parse(GetParam().json), "d.json", sk, lib, err));
  // Compares the full text, so rewording a message or changing the path format means updating the
  // table below.
  EXPECT_EQ(err.Describe(), GetParam().error);
}

// Each case has one mistake, and the path in the error points at it by index. In MirrorOfLaterClip
// the source does exist but comes second: a mirror may only name a clip above it.
INSTANTIATE_TEST_SUITE_P(
    Content, BadDescription,
    ::testing::Values(
        BadDesc{"UnknownBone", R"({"skeleton": "Humanoid", "poses": {"P": {"Tail": [0, 0, 0]}}, "clips": []})",
                "d.json: poses.P.Tail: unknown bone 'Tail'"},
        BadDesc{"UnknownPose", R"({"skeleton": "Humanoid", "poses": {"P": {}}, "clips": [
                  {"name": "C", "keys": [{"t": 0, "pose": "P"}, {"t": 1, "pose": "Nope"}]}]})",
                "d.json: clips[0].keys[1].pose: unknown pose 'Nope'"},
        BadDesc{"MirrorOfLaterClip", R"({"skeleton": "Humanoid", "poses": {"P": {}}, "clips": [
                  {"name": "B", "mirror": "A"}, {"name": "A", "keys": [{"t": 0, "pose": "P"}]}]})",
                "d.json: clips[0].mirror: unknown or later clip 'A'"},
        BadDesc{"EventPastTheEnd", R"({"skeleton": "Humanoid", "poses": {"P": {}}, "clips": [
                  {"name": "A", "keys": [{"t": 0, "pose": "P"}, {"t": 1, "pose": "P"}], "events": [{"t": 2, "name": "X"}]}]})",
                "d.json: clips[0].events[0].t: event time outside the clip"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
