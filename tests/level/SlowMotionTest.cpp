// Hit-stops and scripted slow motion run on real time; a pause restarts the scripted one.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "game/camera/CamSlowMotionDelay.h"

namespace leveltest {
namespace {

class SlowMotionTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    MakeGlobals(5);
    slow = engine->world.CreateGameObject("Cam")->AddComponent<CamSlowMotionDelay>();
  }
  void RealSeconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  float Scale() const { return engine->time.timeScale; }

  CamSlowMotionDelay* slow = nullptr;
};

TEST_F(SlowMotionTest, ASecondHitStopInTheSameFrameIsDropped) {
  slow->StartSlowMotionDelay(0.35f);
  slow->StartSlowMotionDelay(2.0f);
  EXPECT_FLOAT_EQ(Scale(), 0.2f);
  RealSeconds(0.5f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(SlowMotionTest, EndingDuringAHitStopRestoresNormalTimeAtOnce) {
  slow->StartSlowMotionDelay(1.0f);
  RealSeconds(0.1f);
  slow->EndMotionEffect();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  RealSeconds(1.5f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(SlowMotionTest, APauseGivesTheScriptedSlowMotionItsFullTimeAgain) {
  slow->SlowMotionEffect(2.0f);
  EXPECT_TRUE(globals->slowMotionEffect);
  EXPECT_FLOAT_EQ(Scale(), 0.3f);
  RealSeconds(1.0f);
  engine->time.timeScale = 0.0f;  // paused
  RealSeconds(5.0f);
  engine->time.timeScale = 1.0f;  // the pause panel gives normal time back
  RealSeconds(1.8f);
  EXPECT_FLOAT_EQ(Scale(), 0.3f);
  EXPECT_TRUE(globals->slowMotionEffect);
  // A hit-stop asked for meanwhile is dropped.
  slow->StartSlowMotionDelay(0.35f);
  EXPECT_FLOAT_EQ(Scale(), 0.3f);
  RealSeconds(0.4f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(globals->slowMotionEffect);
}

}  // namespace
}  // namespace leveltest
