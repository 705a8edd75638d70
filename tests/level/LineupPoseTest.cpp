// The shipped character line-up moves: each cast member's pose cycle steps every two
// seconds, and its settings reach the animator (the player crouches on the second step,
// the enemies' fourth-step "Covering" is a trigger that does not stick).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseCycle.h"
#include "game/menus/SkinChange.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"

namespace {

// Runs on fixed steps of 1/60 s, so the step reached depends on the number of frames and not on
// the speed of the machine.
TEST(Lineup, PosesStepThroughTheirCycleAndReachTheAnimator) {
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  // A folder of its own under the system's temporary directory keeps the test away from real saved
  // games.
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-lineup-test";
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(640, 360)), {640, 360},
                      nullptr);
  engine.scenes.LoadScene("CharacterLineup");
  // One frame lets the loaded objects start before they are searched for and read.
  engine.RunFrame(1.0f / 60.0f);
  std::vector<df::AnimatorPoseCycle*> posers;
  engine.world.FindObjectsOfType(posers);
  ASSERT_EQ(posers.size(), 9u) << "player in three skins, four enemy types, two zombies";
  for (df::AnimatorPoseCycle* p : posers) EXPECT_EQ(p->currentStep(), 0);

  df::GameObject* playerPoses = engine.world.Find("PlayerPoses");
  ASSERT_NE(playerPoses, nullptr);
  df::AnimatorPoseCycle* player = playerPoses->GetComponent<df::AnimatorPoseCycle>();
  ASSERT_NE(player->animator.Get(), nullptr);
  EXPECT_FALSE(player->animator->GetBool("Crouch"));
  // With the first frame this makes 151 frames, about 2.52 s, which falls in the second step (2 s
  // to 4 s).
  for (int i = 0; i < 150; ++i) engine.RunFrame(1.0f / 60.0f);  // 2.5 s
  EXPECT_EQ(player->currentStep(), 1);
  EXPECT_TRUE(player->animator->GetBool("Crouch"));
  // Now 511 frames, about 8.52 s. Four steps of 2 s make a round of 8 s, so every cycle is half a
  // second into its first step again.
  for (int i = 0; i < 360; ++i) engine.RunFrame(1.0f / 60.0f);  // 8.5 s: round again
  for (df::AnimatorPoseCycle* p : posers) EXPECT_EQ(p->currentStep(), 0) << p->gameObject().name;
  EXPECT_FALSE(player->animator->GetBool("Crouch"));
  engine.Shutdown();
}

// Largest turn, in degrees, of any bone between two poses of one skeleton.
float LargestBoneTurn(const std::vector<glm::quat>& a, const std::vector<glm::quat>& b) {
  float worst = 0.0f;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. Rounding can push
    // it slightly above 1, where acos would give NaN, hence the limit.
    const float d = std::min(1.0f, std::abs(glm::dot(a[i], b[i])));
    // The dot product is the cosine of half the angle: 0.9962 gives about 5 degrees, doubled to a
    // turn of 10.
    worst = std::max(worst, glm::degrees(2.0f * std::acos(d)));
  }
  return worst;
}

// Reads local rotations, so moving or turning the whole character doesn't count as a new pose.
// Bones the skeleton lacks are skipped, so two results can be compared by index only when they
// come from the same skeleton.
std::vector<glm::quat> Pose(const df::Animator& a) {
  static const char* kBones[] = {"Spine", "Chest", "Head", "LeftUpperArm", "LeftLowerArm", "RightUpperArm",
                                 "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg"};
  std::vector<glm::quat> out;
  for (const char* b : kBones)
    if (df::Transform* t = a.GetBoneTransform(b)) out.push_back(t->localRotation());
  return out;
}

TEST(Lineup, EveryoneChangesPoseAndTheArmedHoldTheirGuns) {
  // The pictures are taken at frames 60 and 300: each cast member, zombies included, must
  // stand differently in them, stay where it was put, and the armed ones hold a gun.
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-lineup-test";
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(640, 360)), {640, 360},
                      nullptr);
  engine.scenes.LoadScene("CharacterLineup");
  // One second in, the cycles are in their first step. Frame 300 is at 5 s, in the third step.
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
  std::vector<df::AnimatorPoseCycle*> posers;
  engine.world.FindObjectsOfType(posers);
  ASSERT_EQ(posers.size(), 9u);
  std::vector<std::vector<glm::quat>> early;
  std::vector<glm::vec3> places;
  for (df::AnimatorPoseCycle* p : posers) {
    ASSERT_NE(p->animator.Get(), nullptr) << p->gameObject().name;
    early.push_back(Pose(*p->animator));
    places.push_back(p->animator->transform().position());
  }
  // Counts on from 60, so 240 more frames bring the total to 300.
  for (int i = 60; i < 300; ++i) engine.RunFrame(1.0f / 60.0f);
  for (size_t i = 0; i < posers.size(); ++i) {
    const df::Animator& a = *posers[i]->animator;
    EXPECT_GT(LargestBoneTurn(early[i], Pose(a)), 10.0f) << posers[i]->gameObject().name << " kept its pose";
    // The 0.3 leaves room for small shifts within a pose but not for walking.
    EXPECT_LT(glm::length(a.transform().position() - places[i]), 0.3f) << posers[i]->gameObject().name << " walked off";
  }
  std::vector<Shooting*> armed;
  engine.world.FindObjectsOfType(armed);
  // The two zombies have no Shooting component, so 7 of the 9 remain.
  ASSERT_EQ(armed.size(), 7u) << "three player skins and four enemies";
  for (Shooting* s : armed) {
    ASSERT_NE(s->_currentWeapon.Get(), nullptr) << s->gameObject().name << " is empty-handed";
    // Being the current weapon is not enough: the gun must also hang under the holder, so that it
    // moves with the hand.
    EXPECT_EQ(s->_currentWeapon->transform().parent(), &s->_weaponHolder->transform()) << s->gameObject().name;
  }
  // The three players wear three different skins.
  std::vector<SkinChange*> skins;
  engine.world.FindObjectsOfType(skins);
  ASSERT_EQ(skins.size(), 3u);
  // Starting j at i + 1 compares each pair once and never a skin with itself.
  for (size_t i = 0; i < skins.size(); ++i)
    for (size_t j = i + 1; j < skins.size(); ++j) EXPECT_NE(skins[i]->skinInd, skins[j]->skinInd);
  engine.Shutdown();
}

TEST(Lineup, StepSettingsParseTriggersBoolsAndFloats) {
  // Settings the animator lacks are ignored; a malformed number sets nothing.
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-lineup-test";
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(640, 360)), {640, 360},
                      nullptr);
  engine.scenes.LoadScene("CharacterLineup");
  engine.RunFrame(1.0f / 60.0f);
  df::Animator* a = engine.world.Find("PlayerPoses")->GetComponent<df::AnimatorPoseCycle>()->animator.Get();
  ASSERT_NE(a, nullptr);
  // One string holds settings of several kinds, split at spaces: a bool, a float, a malformed
  // number, an unknown name, and a bare word, which is a trigger. The entries after the bad ones
  // must not disturb those already applied.
  df::AnimatorPoseCycle::Apply(*a, "Crouch=true X=0.25 Y=oops NoSuchThing=1 Reload");
  EXPECT_TRUE(a->GetBool("Crouch"));
  EXPECT_FLOAT_EQ(a->GetFloat("X"), 0.25f);
  EXPECT_FLOAT_EQ(a->GetFloat("Y"), 0.0f);
  // Extra spaces at either end are skipped, and Crouch is switched off again.
  df::AnimatorPoseCycle::Apply(*a, "  Crouch=false  ");
  EXPECT_FALSE(a->GetBool("Crouch"));
  engine.Shutdown();
}

}  // namespace
