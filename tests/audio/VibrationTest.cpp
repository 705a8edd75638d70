// The game's haptics path end to end: components -> facility -> a virtual pad's motors.
#include <SDL.h>

#include "GameAudioFixture.h"
#include "engine/platform/Haptics.h"
#include "game/audio/Vibrate.h"
#include "game/audio/VibrationController.h"

namespace {

// SDL also reports a stop through this callback, with both motors at zero, so only calls with some
// strength are counted. Returning 0 tells SDL that the rumble worked.
int CountRumble(void* user, Uint16 low, Uint16 high) {
  if (low || high) ++*static_cast<int*>(user);
  return 0;
}

// Attaches a virtual pad whose motor calls land in rumbles, then builds the controller. The pad
// must come first, since creating the controller initialises the facility and the pad is expected
// to be found by then.
class VibrationTest : public GameAudioTest {
 protected:
  void SetUp() override {
    GameAudioTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    // SDL refuses a descriptor whose version field does not match.
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // SDL keeps this pointer for the callback, so the pad has to be detached while the fixture
    // still exists.
    d.userdata = &rumbles;
    d.Rumble = CountRumble;
    device = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(device, 0);
    controller = globals->gameObject().AddComponent<VibrationController>();  // initialises the facility
    globals->vibrationController = controller;
    ASSERT_EQ(df::Haptics::Get().padCount(), 1);
  }
  void TearDown() override {
    // The facility is shut down while its pad is still attached. It is shared by all tests in the
    // process, so it is also switched back on after the test that turns it off.
    df::Haptics::Get().Shutdown();
    df::Haptics::Get().SetActive(true);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GameAudioTest::TearDown();
  }
  void AllForms() {
    controller->Vibrate(HapticKind::SoftImpact);
    controller->Vibrate(1.0f, 0.2f);
    controller->Vibrate(1.0f, 0.5f, 0.3f);
  }
  int rumbles = 0, device = -1;
  VibrationController* controller = nullptr;
};

TEST_F(VibrationTest, HapticsOffMeansNoFeedbackWhileTheCallsStillHappen) {
  AllForms();
  EXPECT_EQ(rumbles, 3);
  // what the settings button does with a saved haptic = false
  globals->gameData->haptic = false;
  df::Haptics::Get().SetActive(globals->gameData->haptic);
  int requests = df::Haptics::Get().requestCount();
  AllForms();
  // Requests are counted even while haptics are off; only the motors stay still, at the three
  // calls made earlier.
  EXPECT_EQ(df::Haptics::Get().requestCount(), requests + 3);
  EXPECT_EQ(rumbles, 3);
}

TEST_F(VibrationTest, VibrateFindsTheControllerOnFirstUseAndKeepsIt) {
  Vibrate* v = Make<Vibrate>("Event", [](Vibrate& x) { x.myHapticType = HapticKind::LightImpact; });
  EXPECT_FALSE(v->vibrationController);
  v->VibrateMyHapticType();
  EXPECT_EQ(v->vibrationController.Get(), controller);
  EXPECT_EQ(rumbles, 1);
  EXPECT_EQ(df::Haptics::Get().lastRumble().ms, df::Haptics::ForPreset(df::Haptics::Preset::LightImpact).ms);
  // The handler is reached by name with the enum passed as an int, and must end in the same preset
  // as a direct call.
  v->CallHandler("VibrateMe", int(HapticKind::MediumImpact));
  EXPECT_EQ(rumbles, 2);
  EXPECT_EQ(df::Haptics::Get().lastRumble().ms, df::Haptics::ForPreset(df::Haptics::Preset::MediumImpact).ms);
  v->VibrateMe(HapticKind::None);
  EXPECT_EQ(rumbles, 2);
}

}  // namespace
