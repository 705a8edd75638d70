// The haptic facility on a virtual gamepad: what reaches the motors, and nothing when off.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/Haptics.h"

namespace {

struct RumbleLog {
  int calls = 0;
  Uint16 low = 0, high = 0;
};

// Returning 0 tells SDL that the rumble succeeded.
int OnRumble(void* user, Uint16 low, Uint16 high) {
  auto* log = static_cast<RumbleLog*>(user);
  if (low || high) {  // SDL also calls with zeros when a rumble runs out
    ++log->calls;
    log->low = low;
    log->high = high;
  }
  return 0;
}

class HapticsPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc;
    // Fields not set below must be zero, and SDL refuses a description whose version does not
    // match.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // SDL keeps this pointer and hands it to OnRumble, so log must outlive the attached device;
    // TearDown detaches it before the fixture is destroyed.
    desc.userdata = &log;
    desc.Rumble = OnRumble;
    // The pad must be attached before Initialize, which is expected to find exactly one.
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(df::Haptics::Get().Initialize());
    ASSERT_EQ(df::Haptics::Get().padCount(), 1);
  }
  void TearDown() override {
    df::Haptics::Get().Shutdown();
    // Haptics is one object shared by the tests, so a test that switched it off must not leave it
    // off for the next.
    df::Haptics::Get().SetActive(true);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  RumbleLog log;
  // -1 means nothing is attached. TearDown also runs when SetUp fails part way, and then skips the
  // detach.
  int device = -1;
};

TEST_F(HapticsPad, EveryFormReachesTheMotors) {
  df::Haptics& h = df::Haptics::Get();
  h.PlayPreset(df::Haptics::Preset::SoftImpact);
  EXPECT_EQ(log.calls, 1);
  EXPECT_GT(log.low, log.high) << "a soft impact is a dull, heavy-motor thud";
  h.PlayTransient(1.0f, 0.2f);  // a player shot
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(h.lastRumble().low, df::Haptics::ForTransient(1.0f, 0.2f).low);
  h.PlayContinuous(1.0f, 0.5f, 0.3f);  // a player hit
  EXPECT_EQ(log.calls, 3);
  // Seconds become milliseconds: 0.3 s is 300.
  EXPECT_EQ(h.lastRumble().ms, 300u);
  h.PlayPreset(df::Haptics::Preset::None);  // the fallback kind plays nothing
  EXPECT_EQ(log.calls, 3);
}

TEST_F(HapticsPad, SwitchedOffTheCallsStillArriveButNothingRumbles) {
  df::Haptics& h = df::Haptics::Get();
  h.SetActive(false);
  // The request count lives in the shared object and carries over between tests, so only the
  // difference counts. log is new for each test and starts at 0.
  int before = h.requestCount();
  h.PlayPreset(df::Haptics::Preset::MediumImpact);
  h.PlayTransient(0.75f, 0.2f);
  h.PlayContinuous(1.0f, 0.1f, 0.5f);
  EXPECT_EQ(h.requestCount(), before + 3);
  EXPECT_EQ(log.calls, 0);
  h.SetActive(true);
  h.PlayPreset(df::Haptics::Preset::MediumImpact);
  // One call, not four: the three requests made while switched off are dropped, not held back for
  // later.
  EXPECT_EQ(log.calls, 1);
}

TEST(Haptics, MappingFollowsIntensityAndSharpness) {
  using H = df::Haptics;
  // stronger is stronger, sharper moves energy to the light motor, longer lasts longer
  EXPECT_GT(H::ForTransient(1.0f, 0.2f).low, H::ForTransient(0.5f, 0.2f).low);
  EXPECT_GT(H::ForTransient(0.5f, 0.9f).high, H::ForTransient(0.5f, 0.1f).high);
  // Together with the line above, sharpness must shift strength between the motors at equal
  // intensity, not just add to one.
  EXPECT_LT(H::ForTransient(0.5f, 0.9f).low, H::ForTransient(0.5f, 0.1f).low);
  EXPECT_EQ(H::ForContinuous(1.0f, 0.5f, 1.0f).ms, 1000u);
  // No duration, like no intensity below, comes out as 0 ms.
  EXPECT_EQ(H::ForContinuous(1.0f, 0.5f, 0.0f).ms, 0u);
  EXPECT_EQ(H::ForTransient(0.0f, 0.5f).ms, 0u);
  // the grenade's beeps rise through its fuse
  EXPECT_LT(H::ForTransient(0.1f, 0.5f).high, H::ForTransient(0.4f, 0.5f).high);
  EXPECT_LT(H::ForPreset(H::Preset::LightImpact).low, H::ForPreset(H::Preset::HeavyImpact).low);
}

TEST(Haptics, NoPadMeansNothingAndNoFault) {
  df::Haptics& h = df::Haptics::Get();
  // Having no pad is not a failure: Initialize succeeds with a count of 0, and later calls are
  // accepted without a rumble.
  ASSERT_TRUE(h.Initialize());
  EXPECT_EQ(h.padCount(), 0);
  int rumbles = h.rumbleCount();
  h.PlayTransient(1.0f, 0.2f);
  EXPECT_EQ(h.rumbleCount(), rumbles);
  h.Shutdown();
}

}  // namespace
