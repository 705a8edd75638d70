// The animator on objects: clip events reach named handlers, behaviours are called on
// entry and exit, root motion moves the object or goes to its root-motion callback, IK
// turns the posed bones, scaled bones hide their pieces.
#include <cmath>
#include <fstream>
#include "AnimFixture.h"
#include "AnimTestUtil.h"
#include "engine/anim/AimIK.h"

using namespace animtest;

namespace {

// Runs characters through whole engine frames and checks what the Animator does to the objects
// around it. A typical test adds small made-up clips, then a controller whose states name them,
// then a character, and steps time with Frames, where 60 frames are one second. Small components
// and a state behaviour record the calls they receive, and the test compares those records with
// hand-worked times. The behaviour writes through the shared pointer gLog, so a test using it has
// to set that first. The aiming tests hang a gun on the posed hand and measure its angle to a
// target after the solve.
class EventLog : public df::Component {
  DF_COMPONENT(EventLog)
 public:
  int shots = 0;
  std::vector<int> sounds;
  void CapacityDowner() { ++shots; }
  void ReloadSound(int i) { sounds.push_back(i); }
  // Binds event names in clip data to methods. A handler taking an int gets the event's "int"
  // value, so {"name": "ReloadSound", "int": 2} ends up as ReloadSound(2).
  template <class V> void Handlers(V& v) {
    v("CapacityDowner", &EventLog::CapacityDowner);
    v("ReloadSound", &EventLog::ReloadSound);
  }
};
DF_COMPONENT_IMPL(EventLog)

class MoveCatcher : public df::Component {
  DF_COMPONENT(MoveCatcher)
 public:
  df::Vec3 total{0.0f};
  int calls = 0;
  // Overriding this is what makes the component the root-motion receiver. The delta covers one
  // frame, so it is summed here to give the whole distance.
  void OnAnimatorMove() override {
    ++calls;
    total += GetComponent<df::Animator>()->deltaPosition();
  }
};
DF_COMPONENT_IMPL(MoveCatcher)

// Notes, at each "Fire" clip event, how far the gun points off its aim target.
class AimAtFire : public df::Component {
  DF_COMPONENT(AimAtFire)
 public:
  df::Transform* gun = nullptr;
  df::Transform* target = nullptr;
  std::vector<float> offDegrees;
  void Fire() {
    const df::Vec3 to = glm::normalize(target->position() - gun->position());
    // Rounding can leave the dot product of two unit vectors slightly above 1, where acos gives
    // NaN, hence the clamp.
    offDegrees.push_back(glm::degrees(std::acos(std::clamp(glm::dot(gun->forward(), to), -1.0f, 1.0f))));
  }
  template <class V> void Handlers(V& v) { v("Fire", &AimAtFire::Fire); }
};
DF_COMPONENT_IMPL(AimAtFire)

std::vector<std::string>* gLog = nullptr;
// Writes to gLog without a null check, so the pointer must be set before a state using this
// behaviour is entered or left. The tag comes from the behaviour's own JSON entry and tells the
// states apart in one shared log.
struct LogState : df::StateMachineBehaviour {
  std::string tag;
  template <class V> void Fields(V& v) { v("tag", tag); }
  void OnStateEnter(df::Animator&, const df::AnimatorStateInfo& s, int) override { gLog->push_back("enter:" + tag); }
  void OnStateExit(df::Animator&, const df::AnimatorStateInfo&, int) override { gLog->push_back("exit:" + tag); }
};

class AnimatorTest : public AnimFixture {};

TEST_F(AnimatorTest, ClipEventsCallNamedHandlersOncePerLoopUnderTimeScale) {
  // The third event has no entry in EventLog::Handlers, so the run also covers an event that
  // nobody on the object takes.
  AddClips(df::Json::array({ClipJson("T/ShootLoop", 1.0f, true,
                                     df::Json::array({{{"t", 0.5}, {"name", "CapacityDowner"}},
                                                      {{"t", 0.75}, {"name", "ReloadSound"}, {"int", 2}},
                                                      {{"t", 0.8}, {"name", "NobodyHasThis"}}}))}));
  auto* c = AddController("T1", R"({"name": "T1", "layers": [{"name": "Base", "states": [{"name": "S", "motion": "T/ShootLoop"}]}]})");
  df::GameObject* go = Character("Shooter", c);
  EventLog* log = go->AddComponent<EventLog>();
  Frames(180);  // 3 s: marks at 0.5, 1.5, 2.5
  EXPECT_EQ(log->shots, 3);
  // Passed at 0.75, 1.75 and 2.75 s, each time with the same int argument.
  EXPECT_EQ(log->sounds, (std::vector<int>{2, 2, 2}));
  // 200 frames / 60 * 0.3 = 1 s, so the clip goes from 3 to 4 s and passes only the mark at 3.5.
  engine.time.timeScale = 0.3f;
  Frames(200);  // 1 s of game time more
  EXPECT_EQ(log->shots, 4);
  // Frames still run but clip time stands still at 4 s, so no mark may fire, nor an old one again.
  engine.time.timeScale = 0.0f;
  Frames(120);
  EXPECT_EQ(log->shots, 4);
  engine.time.timeScale = 1.0f;
  // The animator's own speed multiplies the game's scale: 0.5 s * 2 moves the clip from 4 to 5 s,
  // past 4.5.
  go->GetComponent<df::Animator>()->speed = 2.0f;
  Frames(30);  // half a second at double speed: one more loop
  EXPECT_EQ(log->shots, 5);
}

TEST_F(AnimatorTest, BehavioursRunOnEntryAndExitInOrderAcrossAFade) {
  std::vector<std::string> log;
  gLog = &log;
  // Has to come before AddController: a controller naming an unregistered behaviour type is a
  // content error.
  anim.library.behaviours.Add<LogState>("LogState");
  AddClips(df::Json::array({ClipJson("T/A", 1.0f, true), ClipJson("T/B", 1.0f, true)}));
  auto* c = AddController("T2", R"({"name": "T2", "parameters": {"Go": "trigger"}, "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "T/A", "behaviours": [{"type": "LogState", "tag": "A"}],
       "transitions": [{"to": "B", "conditions": ["Go"], "duration": 0.3}]},
      {"name": "B", "motion": "T/B", "behaviours": [{"type": "LogState", "tag": "B"}]}]}]})");
  df::GameObject* go = Character("C", c);
  auto* a = go->GetComponent<df::Animator>();
  Frames(5);
  a->SetTrigger("Go");
  Frames(1);
  // The new state is entered on the first frame of the fade, while the old one is still blending
  // out and has not been exited. Code in an enter callback therefore can't assume that the
  // previous state's exit has run.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "enter:B"}));
  EXPECT_TRUE(a->IsInTransition(0));
  Frames(30);
  // 30 frames are 0.5 s, longer than the 0.3 fade, so A has now been left and B is the current
  // state.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "enter:B", "exit:A"}));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  // The log is a local of this test, so the pointer must not outlive it.
  gLog = nullptr;
}

TEST_F(AnimatorTest, UnknownBehaviourTypeIsAContentErrorNamingTheState) {
  // Controllers load from data/anim/controllers; the fixture's library points there, so
  // write a bad one to a scratch library root instead.
  auto dir = std::filesystem::temp_directory_path() / ("dayfall-anim-" + std::to_string(::getpid()));
  // A library root holds skeleton.json beside the folders clips and controllers. The process id in
  // the folder's name keeps test processes running side by side apart.
  std::filesystem::create_directories(dir / "controllers");
  std::filesystem::create_directories(dir / "clips");
  // Without the overwrite option copy_file fails when the target exists, as it would after an
  // interrupted run with the same process id.
  std::filesystem::copy_file(std::string(DAYFALL_SOURCE_DIR) + "/data/anim/skeleton.json", dir / "skeleton.json",
                             std::filesystem::copy_options::overwrite_existing);
  // The unnamed stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dir / "clips" / "c.json") << R"({"format": "dayfall-clips", "version": 1, "skeleton": "Humanoid",
      "clips": [{"name": "A", "length": 1, "loop": true}]})";
  // The bad behaviour sits in the second state, so the expected path needs the real index,
  // states[1], and not just a default 0.
  std::ofstream(dir / "controllers" / "Bad.json") << R"({"name": "Bad", "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A"}, {"name": "B", "motion": "A", "behaviours": [{"type": "NoSuchState"}]}]}]})";
  df::AnimationLibrary lib;
  lib.Load(dir);
  try {
    // Load stays outside the try: the root itself must load, and the error must come when this
    // controller is asked for.
    lib.Controller("Bad");
    FAIL() << "expected a content error";
  } catch (const df::ContentError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("Bad.json"), std::string::npos) << m;
    EXPECT_NE(m.find("layers[0].states[1].behaviours[0]"), std::string::npos) << m;
    EXPECT_NE(m.find("NoSuchState"), std::string::npos) << m;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectByTheClipDistanceAlongItsFacing) {
  // The last argument is the root travel per loop, 1.4 along the clip's forward Z.
  AddClips(df::Json::array({ClipJson("T/Walk", 1.0f, true, df::Json::array(), 1.4f)}));
  auto* c = AddController("T3", R"({"name": "T3", "layers": [{"name": "Base", "states": [{"name": "W", "motion": "T/Walk"}]}]})");
  df::GameObject* go = Character("Walker", c);
  // The yaw of 90 degrees turns the clip's +Z travel into world +X. Two loops give x = 2 + 2.8 =
  // 4.8 while z stays 3, so ignoring the facing would fail both checks.
  go->transform().SetPositionAndRotation({2, 0, 3}, df::math::Euler(0, 90, 0));  // facing +X
  Frames(120);
  df::Vec3 p = go->transform().position();
  EXPECT_NEAR(p.x, 2.0f + 1.4f * 2.0f, 0.03f);
  EXPECT_NEAR(p.z, 3.0f, 0.01f);

  // With a root-motion callback the object stays and the callback gets the deltas.
  df::GameObject* g2 = Character("Agent", c);
  MoveCatcher* mc = g2->AddComponent<MoveCatcher>();
  Frames(60);
  EXPECT_EQ(g2->transform().position(), df::Vec3(0.0f));
  // One callback per frame, and together the 60 deltas make one loop's 1.4.
  EXPECT_EQ(mc->calls, 60);
  EXPECT_NEAR(mc->total.z, 1.4f, 0.03f);
}

TEST_F(AnimatorTest, ReplacedSlotPlaysTheNewClipOnTheObject) {
  AddClips(df::Json::array({ClipJson("T/Quiet", 1.0f, true),
                            ClipJson("T/Loud", 1.0f, true, df::Json::array({{{"t", 0.25}, {"name", "CapacityDowner"}}}))}));
  // The state's motion is the slot name "Shoot", not a clip. T/Quiet is only the slot's default,
  // which is what lets an override replace it.
  auto* c = AddController("T4", R"({"name": "T4", "slots": {"Shoot": "T/Quiet"}, "layers": [{"name": "Base", "states": [{"name": "S", "motion": "Shoot"}]}]})");
  df::GameObject* go = Character("C", c);
  EventLog* log = go->AddComponent<EventLog>();
  Frames(60);
  EXPECT_EQ(log->shots, 0);
  // The next 60 frames cover one full loop, so the mark at 0.25 is passed once whether the new
  // clip starts over or carries on from the old time.
  go->GetComponent<df::Animator>()->SetOverride("Shoot", anim.library.FindClip("T/Loud"));
  Frames(60);
  EXPECT_EQ(log->shots, 1);
}

TEST_F(AnimatorTest, ScaledLowerArmHidesItsPieceAndAnimationLeavesTheScale) {
  AddClips(df::Json::array({ClipJson("T/Idle", 1.0f, true)}));
  auto* c = AddController("T5", R"({"name": "T5", "layers": [{"name": "Base", "states": [{"name": "I", "motion": "T/Idle"}]}]})");
  df::GameObject* go = Character("Z", c, "Zombie");
  df::Transform* arm = go->GetComponent<df::Animator>()->GetBoneTransform("LeftLowerArm");
  ASSERT_NE(arm, nullptr);
  df::Transform* piece = arm->Find("LeftLowerArmPart");
  // The hand hangs below the lower arm, so its piece must shrink too although only the arm bone is
  // scaled.
  df::Transform* hand = go->GetComponent<df::Animator>()->GetBoneTransform("LeftHand")->Find("LeftHandPart");
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(hand, nullptr);
  float before = glm::length(piece->lossyScale());
  arm->SetLocalScale(df::Vec3(0.01f));
  // Gives the clip ten frames to write the pose. If animation also wrote scale, the arm would be
  // back at full size here.
  Frames(10);
  EXPECT_LT(glm::length(piece->lossyScale()), before * 0.011f);
  EXPECT_LT(glm::length(hand->lossyScale()), 0.01f);
  // The upper arm and the other arm keep their size.
  df::Transform* other = go->GetComponent<df::Animator>()->GetBoneTransform("RightLowerArm")->Find("RightLowerArmPart");
  // The left piece's old size serves as reference because the two lower arms are built alike.
  EXPECT_NEAR(glm::length(other->lossyScale()), before, 1e-4f);
}

TEST_F(AnimatorTest, AimSolverPointsTheWeaponAtAMovingTargetAndZeroWeightLeavesThePose) {
  AddClips(df::Json::array({ClipJson("T/Hold", 1.0f, true)}));
  auto* c = AddController("T6", R"({"name": "T6", "layers": [{"name": "Base", "states": [{"name": "I", "motion": "T/Hold"}]}]})");
  df::GameObject* go = Character("P", c);
  auto* a = go->GetComponent<df::Animator>();
  // A gun held in the right hand, pointing forward.
  df::GameObject* gun = engine.world.CreateGameObject("Gun", a->GetBoneTransform("RightHand"));
  // The offset puts the gun's origin away from the hand bone, so turning the spine moves the gun
  // as well as rotating it, and the solver has to account for both.
  gun->transform().SetLocalPosition({0.1f, 0, 0.1f});
  df::GameObject* target = engine.world.CreateGameObject("AimTarget");
  target->transform().SetPosition({4, 1.0f, 6});
  df::GameObject* holder = engine.world.CreateGameObject("SpineAim", &go->transform());
  df::AimIK* ik = holder->AddComponent<df::AimIK>();
  ik->bones = {"Spine", "Chest"};
  ik->aimTransform = df::Ref<df::GameObject>(gun);
  ik->target = df::Ref<df::GameObject>(target);
  ik->positionWeight = 1.0f;
  auto angle = [&] {
    df::Vec3 to = glm::normalize(target->transform().position() - gun->transform().position());
    return glm::degrees(std::acos(std::clamp(glm::dot(gun->transform().forward(), to), -1.0f, 1.0f)));
  };
  Frames(2);
  EXPECT_LT(angle(), 1.0f);
  target->transform().SetPosition({-3, 1.5f, 4});
  // The target jumps to the other side and a single frame must be enough, so the solver may not
  // smooth its way there at full weight.
  Frames(1);
  EXPECT_LT(angle(), 1.0f);
  ik->positionWeight = 0.0f;
  Frames(1);
  // The clip keys only the spine about X; the chest stays as animated (unturned).
  EXPECT_NEAR(glm::angle(a->GetBoneTransform("Chest")->localRotation()), 0.0f, 1e-4f);
  // Seen from the character, the target at (-3, 4) lies about 37 degrees off forward, so an
  // unaimed gun is well past 20.
  EXPECT_GT(angle(), 20.0f);
}

}  // namespace

namespace {

// A shot fired by a clip event must leave along the aimed line: the event comes after the
// aim solver, not between the clip's pose and the solve.
TEST_F(AnimatorTest, ClipEventsSeeThePoseTheAimSolverLeft) {
  AddClips(df::Json::array(
      {ClipJson("T/FireLoop", 0.5f, true, df::Json::array({{{"t", 0.1}, {"name", "Fire"}}}))}));
  auto* c = AddController("T7", R"({"name": "T7", "layers": [{"name": "Base", "states": [{"name": "F", "motion": "T/FireLoop"}]}]})");
  df::GameObject* go = Character("P", c);
  auto* a = go->GetComponent<df::Animator>();
  df::GameObject* gun = engine.world.CreateGameObject("Gun", a->GetBoneTransform("RightHand"));
  gun->transform().SetLocalPosition({0.1f, 0, 0.1f});
  df::GameObject* target = engine.world.CreateGameObject("AimTarget");
  target->transform().SetPosition({4, 0.5f, 5});  // well off the clip's own line
  df::AimIK* ik = engine.world.CreateGameObject("SpineAim", &go->transform())->AddComponent<df::AimIK>();
  ik->bones = {"Spine", "Chest"};
  ik->aimTransform = df::Ref<df::GameObject>(gun);
  ik->target = df::Ref<df::GameObject>(target);
  ik->positionWeight = 1.0f;
  AimAtFire* fire = go->AddComponent<AimAtFire>();
  fire->gun = &gun->transform();
  fire->target = &target->transform();
  Frames(70);
  // Keeps the loop below from passing on an empty list. 70 frames are about 1.17 s, which passes
  // the marks at 0.1, 0.6 and 1.1 s.
  ASSERT_GE(fire->offDegrees.size(), 2u);
  // The target is almost 39 degrees to the side, so an event sent before the solve would record
  // far more than one degree.
  for (float off : fire->offDegrees) EXPECT_LT(off, 1.0f);
}

}  // namespace
