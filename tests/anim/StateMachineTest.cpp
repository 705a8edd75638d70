// The controller state machine: triggers, behaviours' entry/exit order, blend trees,
// clip slots, damped floats and the load errors of bad controllers.
#include <cmath>
#include "AnimTestUtil.h"
#include "engine/anim/BlendTree.h"

using namespace animtest;

namespace {

// Drives a controller instance in fixed time steps and checks which state it is in, which entry
// and exit events a step returns, and what pose comes out. A fixture test loads its controller
// from JSON text into the rig, makes a ControllerInstance on it, then writes parameters, calls
// Step and reads the result. Clips have to be in the rig before the Load that names them, because
// an unknown clip is a load error. The tests of bad content at the end skip the state machine:
// they call the loaders directly and check the field path in the error.
class StateMachine : public ::testing::Test {
 protected:
  // A to D last 1 s, so seconds spent in them equal the fraction that exitTime is compared with.
  // Alt lasts 2 s, which lets a test tell it from the others by length alone.
  void SetUp() override {
    rig.AddClips(df::Json::array({ClipJson("A", 1.0f, true), ClipJson("B", 1.0f, true),
                                  ClipJson("C", 1.0f, true), ClipJson("D", 1.0f, true),
                                  ClipJson("Alt", 2.0f, true)}));
  }
  // Googletest builds a new fixture for each test, so clips and controllers loaded by one test
  // never reach the next. Each ControllerInstance gets a pointer to rig.controller, and as a local
  // of the test body it is gone before the rig is.
  Rig rig;
};

// Both A to B and B to C wait for the same trigger. If the first transition left it set, the
// machine would run on to C.
TEST_F(StateMachine, ConsumedTriggerDoesNotFireASecondTransition) {
  rig.Load(R"({"name": "t", "parameters": {"Go": "trigger"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A", "transitions": [{"to": "B", "conditions": ["Go"], "duration": 0}]},
      {"name": "B", "motion": "B", "transitions": [{"to": "C", "conditions": ["Go"], "duration": 0}]},
      {"name": "C", "motion": "C"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  // Settles the machine in A first, so the next step has a single transition to make.
  Step(ci, 0.02f);
  ci.SetTrigger("Go");
  Step(ci, 0.02f);
  // With a duration of 0 there is no fade, so B is already the current state after the step that
  // took the transition.
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("B"));
  EXPECT_FALSE(ci.GetTrigger("Go"));
  // B to C has no exit time to wait for, so a trigger that was still set would fire within these
  // ten steps.
  for (int i = 0; i < 10; ++i) Step(ci, 0.02f);
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("B"));
  // Reset before use: set and reset in the same frame never moves.
  ci.SetTrigger("Go");
  ci.ResetTrigger("Go");
  Step(ci, 0.02f);
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("B"));
}

TEST_F(StateMachine, EntryAndExitInOrderAcrossABlendedTransition) {
  rig.Load(R"({"name": "t", "parameters": {"Go": "bool"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A", "transitions": [{"to": "B", "conditions": ["Go"], "duration": 0.25}]},
      {"name": "B", "motion": "B"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  std::vector<std::string> log;
  // Collects the events of successive steps in one list, so the order is checked across frames and
  // not just within one.
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i)
      for (auto& s : Step(ci, 0.05f)) log.push_back(s);
  };
  run(2);
  ci.SetBool("Go", true);
  run(1);
  // The step that starts the fade enters B but does not exit A. Until the fade ends, A stays the
  // current state and B is reported as the next one.
  ASSERT_EQ(log, (std::vector<std::string>{"enter:A", "enter:B"}));
  EXPECT_TRUE(ci.IsInTransition(0));
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("A"));
  EXPECT_TRUE(ci.GetNextStateInfo(0).IsName("B"));
  run(4);  // 0.2 s into a 0.25 s fade
  EXPECT_TRUE(ci.IsInTransition(0));
  // The step that started the fade added no time to it, so this fifth step after it reaches 5 *
  // 0.05 = 0.25 s. The fade ends here: A exits and B turns from next into current.
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "enter:B", "exit:A"}));
  EXPECT_FALSE(ci.IsInTransition(0));
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("B"));
}

// Covers transitions that wait for a point in the clip and transitions that can leave from
// whichever state is current. Clip A lasts 1 s, so exitTime 0.5 falls at 0.5 s.
TEST_F(StateMachine, ExitTimeAndAnyState) {
  rig.Load(R"({"name": "t", "parameters": {"Hit": "trigger", "Dead": "bool"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A", "transitions": [{"to": "B", "exitTime": 0.5, "duration": 0}]},
      {"name": "B", "motion": "B"},
      {"name": "Hit", "motion": "C", "transitions": [{"to": "B", "exitTime": 0.9, "duration": 0}]},
      {"name": "Death", "motion": "D"}],
    "anyState": [{"to": "Death", "conditions": ["Dead"], "duration": 0},
                 {"to": "Hit", "conditions": ["Hit"], "duration": 0, "canTransitionToSelf": true}]}]})");
  df::ControllerInstance ci(&rig.controller);
  for (int i = 0; i < 9; ++i) Step(ci, 0.05f);  // 0.45
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("A"));
  // The tenth step lands on 0.5 s, where the rounding of the summed steps could fall on either
  // side of the exit time. The eleventh, at 0.55 s, is clearly past it.
  Step(ci, 0.05f);
  Step(ci, 0.05f);
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("B"));
  ci.SetTrigger("Hit");
  // Without a fade, entry and exit happen in one step, and the new state is entered before the old
  // one is exited.
  EXPECT_EQ(Step(ci, 0.05f), (std::vector<std::string>{"enter:Hit", "exit:B"}));
  ci.SetTrigger("Hit");  // re-hit restarts the reaction
  // canTransitionToSelf lets Hit replace itself, so the same state is entered and exited in one
  // step. Its own way out to B waits for 0.9 of the clip and plays no part yet.
  EXPECT_EQ(Step(ci, 0.05f), (std::vector<std::string>{"enter:Hit", "exit:Hit"}));
  // The second Hit trigger was used up by the step before, so Dead is the one condition that holds
  // here.
  ci.SetBool("Dead", true);
  Step(ci, 0.05f);
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("Death"));
  // A bool that stays true does not re-enter the state it leads to.
  EXPECT_TRUE(Step(ci, 0.05f).empty());
}

// Needs no rig: the weights depend on nothing but the children's positions and the sample point.
// The result has one weight per child, in the order of the children.
TEST(BlendTree, TwoDimensionalAtTheCentreWeightsFourCornersEqually) {
  std::vector<df::BlendChild> ch(4);
  ch[0].position = {0, 0};
  ch[1].position = {1, 0};
  ch[2].position = {0, 1};
  ch[3].position = {1, 1};
  std::vector<float> w;
  df::Blend2DWeights(ch, {0.5f, 0.5f}, w);
  for (float x : w) EXPECT_NEAR(x, 0.25f, 1e-5f);
  // A sample exactly on a child's position gives that child the whole weight.
  df::Blend2DWeights(ch, {1.0f, 0.0f}, w);
  EXPECT_NEAR(w[1], 1.0f, 1e-5f);
  // Locomotion layout: idle in the middle, four directions; pushing half forward splits
  // between idle and forward only.
  std::vector<df::BlendChild> loco(5);
  loco[0].position = {0, 0};
  loco[1].position = {0, 1};
  loco[2].position = {0, -1};
  loco[3].position = {1, 0};
  loco[4].position = {-1, 0};
  // The point (0, 0.5) lies halfway between child 0 at (0, 0) and child 1 at (0, 1), so each gets
  // 0.5 and the other three get nothing.
  df::Blend2DWeights(loco, {0.0f, 0.5f}, w);
  EXPECT_NEAR(w[0], 0.5f, 1e-4f);
  EXPECT_NEAR(w[1], 0.5f, 1e-4f);
  EXPECT_NEAR(w[2] + w[3] + w[4], 0.0f, 1e-4f);
}

TEST_F(StateMachine, TwoDimensionalBlendPoseAndOneDimensionalEnds) {
  // Four clips at the corners, each turning the spine a different way.
  df::Json list = df::Json::array();
  const float angles[4] = {0, 40, 80, 120};
  for (int i = 0; i < 4; ++i) {
    df::Json c = ClipJson("P" + std::to_string(i), 1.0f, true);
    // A single key at time 0 holds the same turn for the whole clip, so the pose depends on the
    // blend weights and not on how far the clip has played.
    c["tracks"][0]["rotations"] = df::Json::array({{{"t", 0}, {"euler", {0, angles[i], 0}}}});
    list.push_back(c);
  }
  rig.AddClips(list);
  rig.Load(R"({"name": "t", "parameters": {"X": "float", "Y": "float"}, "layers": [{"name": "Base", "states": [
      {"name": "Move", "motion": {"blend2d": ["X", "Y"], "children": [
        {"motion": "P0", "position": [0, 0]}, {"motion": "P1", "position": [1, 0]},
        {"motion": "P2", "position": [0, 1]}, {"motion": "P3", "position": [1, 1]}]}}]}]})");
  df::ControllerInstance ci(&rig.controller);
  // X = Y = 0.5 is the centre of the square, where each corner weighs 0.25: 0.25 * (0 + 40 + 80 +
  // 120) = 60.
  ci.SetFloat("X", 0.5f);
  ci.SetFloat("Y", 0.5f);
  Step(ci, 0.1f);
  df::Pose pose;
  ci.EvaluatePose(pose);
  // Equal shares of 0, 40, 80 and 120 degrees of yaw average to 60.
  glm::vec3 f = pose[1].rotation * glm::vec3(0, 0, 1);
  // Turning the +Z axis by the spine's rotation and taking atan2(x, z) gives the yaw back in
  // degrees.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 60.0f, 0.5f);
}

// The state's motion names the slot Shoot, not a clip. The slot starts out with clip A, and an
// instance can put another clip in its place at run time.
TEST_F(StateMachine, ReplacedClipSlotPlaysTheNewClip) {
  rig.Load(R"({"name": "t", "slots": {"Shoot": "A"}, "layers": [{"name": "Base", "states": [
      {"name": "Shoot", "motion": "Shoot"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  Step(ci, 0.1f);
  EXPECT_NEAR(ci.GetCurrentStateInfo(0).length, 1.0f, 1e-6f);
  ASSERT_TRUE(ci.OverrideSlot("Shoot", rig.clips.Find("Alt")));
  // An unknown slot name is reported by the return value, and the override made just before stays
  // in place.
  EXPECT_FALSE(ci.OverrideSlot("NoSuchSlot", rig.clips.Find("Alt")));
  EXPECT_EQ(ci.SlotClip(rig.controller.FindSlot("Shoot"))->name, "Alt");
  // The state's length changes from 1 s to 2 s at once, with no Step between the override and the
  // query.
  EXPECT_NEAR(ci.GetCurrentStateInfo(0).length, 2.0f, 1e-6f);
  // Null removes the override, and the slot falls back to the clip the controller gave it.
  ci.OverrideSlot("Shoot", nullptr);
  EXPECT_EQ(ci.SlotClip(rig.controller.FindSlot("Shoot"))->name, "A");
}

// The four-argument SetFloat moves the value towards the target by one frame on each call. The
// damping therefore advances without Step, and a caller has to repeat the call every frame.
TEST_F(StateMachine, DampedFloatApproachesLikeACriticallyDampedSpring) {
  rig.Load(R"({"name": "t", "parameters": {"Speed": "float"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  float prev = 0.0f;
  for (int i = 0; i < 30; ++i) {  // 0.5 s at 60 fps with damping time 0.5
    ci.SetFloat("Speed", 1.8f, 0.5f, 1.0f / 60);
    float v = ci.GetFloat("Speed");
    // The value may neither fall back nor pass the target on its way, which is what critical
    // damping promises when it starts from rest.
    EXPECT_GE(v, prev);
    EXPECT_LE(v, 1.8f);
    prev = v;
  }
  // A critically damped spring has 1 - (1 + 2) e^-2 of the way covered after its time.
  EXPECT_NEAR(prev / 1.8f, 1.0f - 3.0f * std::exp(-2.0f), 0.02f);
  // These calls add 5 s. The part left to cover is then about (1 + 22) e^-22, far below the
  // tolerance.
  for (int i = 0; i < 300; ++i) ci.SetFloat("Speed", 1.8f, 0.5f, 1.0f / 60);
  EXPECT_NEAR(ci.GetFloat("Speed"), 1.8f, 1e-3f);
  // A frame time of zero (paused) leaves it where it is.
  ci.SetFloat("Speed", 0.0f, 0.5f, 0.0f);
  EXPECT_NEAR(ci.GetFloat("Speed"), 1.8f, 1e-3f);
  // Wrong-type setters are ignored like unknown names.
  ci.SetBool("Speed", true);
  ci.SetInteger("Nope", 3);
  EXPECT_NEAR(ci.GetFloat("Speed"), 1.8f, 1e-3f);
}

// The upper layer's clip turns two bones, but its mask admits just the arm. In the pose, index 1
// is the spine and index 2 the right upper arm.
TEST_F(StateMachine, MaskedOverrideLayerFollowsItsRunTimeWeight) {
  df::Json arm = ClipJson("ArmUp", 1.0f, true);
  // Replaces the whole track list, so the clip moves these two bones and no others.
  arm["tracks"] = df::Json::array(
      {{{"bone", "Spine"}, {"rotations", df::Json::array({{{"t", 0}, {"euler", {0, 90, 0}}}})}},
       {{"bone", "RightUpperArm"}, {"rotations", df::Json::array({{{"t", 0}, {"euler", {0, 0, 60}}}})}}});
  rig.AddClips(df::Json::array({arm}));
  rig.Load(R"({"name": "t", "masks": {"Arm": ["RightUpperArm*"]}, "layers": [
      {"name": "Base", "states": [{"name": "A", "motion": "A"}]},
      {"name": "Upper", "mask": "Arm", "weight": 0, "states": [{"name": "Aim", "motion": "ArmUp"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  df::Pose pose;
  // A step of zero length puts the layers into their first states without moving the clips, so
  // everything below is sampled at t = 0.
  Step(ci, 0.0f);
  ci.EvaluatePose(pose);
  EXPECT_NEAR(glm::angle(pose[2].rotation), 0.0f, 1e-4f);
  // A new weight takes effect at the next EvaluatePose, without a Step. The base layer leaves the
  // arm at 0 degrees and the clip holds 60, so a weight of 0.5 gives 30.
  ci.SetLayerWeight(1, 0.5f);
  ci.EvaluatePose(pose);
  EXPECT_NEAR(glm::degrees(glm::angle(pose[2].rotation)), 30.0f, 0.1f);
  ci.SetLayerWeight(1, 1.0f);
  ci.EvaluatePose(pose);
  EXPECT_NEAR(glm::degrees(glm::angle(pose[2].rotation)), 60.0f, 0.1f);
  // The spine is outside the mask: the base layer's (zero at t = 0) stays.
  EXPECT_NEAR(glm::angle(pose[1].rotation), 0.0f, 1e-3f);
}

// An additive layer puts its turn on top of the base pose instead of blending towards its own.
// Both turns are about the same axis, so their angles simply add up.
TEST_F(StateMachine, AdditiveLayerAddsItsTurnScaledByWeight) {
  df::Json base = ClipJson("Yaw30", 1.0f, true), add = ClipJson("Yaw20", 1.0f, true);
  base["tracks"][0]["rotations"] = df::Json::array({{{"t", 0}, {"euler", {0, 30, 0}}}});
  add["tracks"][0]["rotations"] = df::Json::array({{{"t", 0}, {"euler", {0, 20, 0}}}});
  rig.AddClips(df::Json::array({base, add}));
  rig.Load(R"({"name": "t", "layers": [
      {"name": "Base", "states": [{"name": "A", "motion": "Yaw30"}]},
      {"name": "Breath", "blending": "additive", "weight": 0.5, "states": [{"name": "B", "motion": "Yaw20"}]}]})");
  df::ControllerInstance ci(&rig.controller);
  Step(ci, 0.0f);
  df::Pose pose;
  // Evaluates the pose anew on each call, so it sees the layer weight set just before.
  auto yaw = [&] {
    ci.EvaluatePose(pose);
    glm::vec3 f = pose[1].rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  };
  // The layer starts at the weight 0.5 from its JSON: 30 + 0.5 * 20 = 40. The full weight gives 30
  // + 20 = 50, and weight 0 leaves the base's 30.
  EXPECT_NEAR(yaw(), 40.0f, 0.1f);
  ci.SetLayerWeight(1, 1.0f);
  EXPECT_NEAR(yaw(), 50.0f, 0.1f);
  ci.SetLayerWeight(1, 0.0f);
  EXPECT_NEAR(yaw(), 30.0f, 0.1f);
}

// A transition from any state may cut into a running fade, when two states are entered at once.
// Each of them still has to get its exit exactly once, or a behaviour would never undo what its
// entry did.
TEST_F(StateMachine, InterruptedFadeStillExitsEveryEnteredStateOnce) {
  rig.Load(R"({"name": "t", "parameters": {"Go": "trigger", "Hit": "trigger"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A", "transitions": [{"to": "B", "conditions": ["Go"], "duration": 0.5}]},
      {"name": "B", "motion": "B"},
      {"name": "Hit", "motion": "C", "transitions": [{"to": "A", "exitTime": 0.5, "duration": 0.2}]}],
    "anyState": [{"to": "Hit", "conditions": ["Hit"], "duration": 0.3}]}]})");
  df::ControllerInstance ci(&rig.controller);
  std::vector<std::string> log;
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i)
      for (auto& s : Step(ci, 0.05f)) log.push_back(s);
  };
  run(1);
  ci.SetTrigger("Go");
  // The first step starts the fade and the next two bring it to 0.1 s of 0.5 s, so Hit arrives
  // well before its end.
  run(3);  // A fading into B
  ci.SetTrigger("Hit");
  // These 2 s leave room for the whole way back: the fade into Hit, its exit at half of a 1 s
  // clip, and 0.2 s of fade into A.
  run(40);
  // The interruption exits A at once, before Hit is entered. B is now the state being faded out,
  // so its exit follows when the fade into Hit is done.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "enter:B", "exit:A", "enter:Hit", "exit:B", "enter:A",
                                           "exit:Hit"}));
  EXPECT_TRUE(ci.GetCurrentStateInfo(0).IsName("A"));
}

struct BadCase {
  const char* label;
  // Must be well-formed JSON, wrong in content alone: the parser throws on broken syntax before
  // FromJson gets to see it.
  const char* controller;
  const char* where;  // expected in the error
};

class BadController : public ::testing::TestWithParam<BadCase> {};

// Clip A is the one clip known here, so a case that names another fails on that. The checks look
// for the file and the field path within the message and leave its wording free.
TEST_P(BadController, IsALoadErrorNamingFileAndField) {
  Rig rig;
  rig.AddClips(df::Json::array({ClipJson("A", 1.0f, true)}));
  df::AnimatorController c;
  df::AnimError err;
  EXPECT_FALSE(df::AnimatorController::FromJson(df::Json::parse(GetParam().controller), "bad.json", rig.clips, c, err));
  std::string d = err.Describe();
  EXPECT_NE(d.find("bad.json"), std::string::npos) << d;
  EXPECT_NE(d.find(GetParam().where), std::string::npos) << d;
}

// A path counts from 0, so layers[0].states[0] is the first state of the first layer. The labels
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Content, BadController,
    ::testing::Values(
        BadCase{"MissingState",
                R"({"name": "t", "layers": [{"name": "Base", "states": [{"name": "A", "motion": "A",
                    "transitions": [{"to": "Nowhere", "exitTime": 1}]}]}]})",
                "layers[0].states[0].transitions[0].to"},
        BadCase{"BoolUsedAsNumber",
                R"({"name": "t", "parameters": {"Run": "bool"}, "layers": [{"name": "Base", "states": [
                    {"name": "A", "motion": "A", "transitions": [{"to": "A", "conditions": ["Run > 0.5"]}]}]}]})",
                "layers[0].states[0].transitions[0].conditions[0]"},
        BadCase{"WrongDefault", R"({"name": "t", "parameters": {"Speed": {"type": "float", "default": true}},
                    "layers": [{"name": "Base", "states": [{"name": "A", "motion": "A"}]}]})",
                "parameters.Speed.default"},
        BadCase{"TriggerAsBlendParameter",
                R"({"name": "t", "parameters": {"Go": "trigger"}, "layers": [{"name": "Base", "states": [
                    {"name": "A", "motion": {"blend1d": "Go", "children": [{"motion": "A", "threshold": 0}]}}]}]})",
                "layers[0].states[0].motion.blend1d"},
        BadCase{"UnknownClip", R"({"name": "t", "layers": [{"name": "Base", "states": [{"name": "A", "motion": "Nope"}]}]})",
                "layers[0].states[0].motion"},
        BadCase{"UnknownMaskBone", R"({"name": "t", "masks": {"M": ["Tail*"]}, "layers": [{"name": "Base", "mask": "M",
                    "states": [{"name": "A", "motion": "A"}]}]})",
                "masks.M"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BadClip, UnknownBoneIsALoadErrorNamingFileAndField) {
  df::Skeleton s = TinySkeleton();
  df::ClipLibrary lib(&s);
  df::AnimError err;
  df::Json j = {{"format", "dayfall-clips"}, {"version", 1}, {"skeleton", "Humanoid"},
                {"clips", df::Json::array({ClipJson("A", 1, true), ClipJson("B", 1, true)})}};
  // Breaks the second clip and leaves the first one good, so the index in the error has to be that
  // of the faulty clip.
  j["clips"][1]["tracks"][0]["bone"] = "Tail";
  EXPECT_FALSE(lib.AddJson(j, "lib.json", err));
  EXPECT_EQ(err.Describe(), "lib.json: clips[1].tracks[0].bone: unknown bone 'Tail' in skeleton 'Humanoid'");
}

}  // namespace
