// The shipped character line-up moves: each cast member's pose cycle steps every two
// seconds, and its settings reach the animator (the player crouches on the second step,
// the enemies' fourth-step "Covering" is a trigger that does not stick).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseCycle.h"

namespace {

TEST(Lineup, PosesStepThroughTheirCycleAndReachTheAnimator) {
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-lineup-test";
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(640, 360)), {640, 360},
                      nullptr);
  engine.scenes.LoadScene("CharacterLineup");
  engine.RunFrame(1.0f / 60.0f);
  std::vector<df::AnimatorPoseCycle*> posers;
  engine.world.FindObjectsOfType(posers);
  ASSERT_EQ(posers.size(), 7u) << "player, four enemy types, two zombies";
  for (df::AnimatorPoseCycle* p : posers) EXPECT_EQ(p->currentStep(), 0);

  df::GameObject* playerPoses = engine.world.Find("PlayerPoses");
  ASSERT_NE(playerPoses, nullptr);
  df::AnimatorPoseCycle* player = playerPoses->GetComponent<df::AnimatorPoseCycle>();
  ASSERT_NE(player->animator.Get(), nullptr);
  EXPECT_FALSE(player->animator->GetBool("Crouch"));
  for (int i = 0; i < 150; ++i) engine.RunFrame(1.0f / 60.0f);  // 2.5 s
  EXPECT_EQ(player->currentStep(), 1);
  EXPECT_TRUE(player->animator->GetBool("Crouch"));
  for (int i = 0; i < 360; ++i) engine.RunFrame(1.0f / 60.0f);  // 8.5 s: round again
  for (df::AnimatorPoseCycle* p : posers) EXPECT_EQ(p->currentStep(), 0) << p->gameObject().name;
  EXPECT_FALSE(player->animator->GetBool("Crouch"));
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
  df::AnimatorPoseCycle::Apply(*a, "Crouch=true X=0.25 Y=oops NoSuchThing=1 Reload");
  EXPECT_TRUE(a->GetBool("Crouch"));
  EXPECT_FLOAT_EQ(a->GetFloat("X"), 0.25f);
  EXPECT_FLOAT_EQ(a->GetFloat("Y"), 0.0f);
  df::AnimatorPoseCycle::Apply(*a, "  Crouch=false  ");
  EXPECT_FALSE(a->GetBool("Crouch"));
  engine.Shutdown();
}

}  // namespace
