// The SDL path end to end with a virtual game controller: no hardware needed.
#include <gtest/gtest.h>

#include <SDL.h>
#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"

using namespace df;

namespace {

// Runs SDL's own event queue into an Input. SetUp starts SDL anew for each test, Frame polls the
// source inside an open frame, and the checks then read the Input.
class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    input.SetScreenSize({1280.0f, 720.0f});
  }
  void TearDown() override {
    // The source goes first, while SDL is still running, so that no controller it has open
    // outlives SDL_Quit. This also runs after a failed assertion, hence the check for a pad that
    // is still attached.
    source.reset();
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    SDL_Quit();
  }
  void Frame() {
    input.BeginFrame();
    source->Poll(input);
    input.EndFrame();
  }
  // Returns the device index, or a negative number on failure.
  int AttachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per axis, from 0 up: 6 axes give (1 << 6) - 1 = 63. The button mask works the same
    // way.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  }
  // SDL copies the event into its queue, so the caller may change and reuse its own variable
  // straight away.
  SDL_Event Push(SDL_Event e) {
    SDL_PushEvent(&e);
    return e;
  }

  Input input;
  // Built together with the fixture, before SetUp calls SDL_Init, so its constructor must not need
  // a running SDL.
  std::unique_ptr<SdlInputSource> source = std::make_unique<SdlInputSource>();
  int device = -1;
};

}  // namespace

TEST_F(SdlInput, VirtualControllerStickAndButtons) {
  device = AttachPad();
  ASSERT_GE(device, 0) << SDL_GetError();
  Frame();  // the controller-added event opens it
  ASSERT_NE(source->FirstController(), nullptr);
  EXPECT_EQ(input.padCount(), 1);
  SDL_Joystick* joy = SDL_GameControllerGetJoystick(source->FirstController());

  // -32768 is the lowest value of SDL's signed 16-bit axis and must read as a full -1.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
  Frame();
  EXPECT_NEAR(input.GetAxis("Horizontal"), -1.0f, 1e-4f);
  EXPECT_NEAR(input.GetAxis("Vertical"), 0.0f, 1e-4f);

  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
  Frame();
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0f, 1e-4f);
  EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-4f);

  // This only stores the button's state. SDL turns it into an event at its next joystick update,
  // so each check comes after a Frame.
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_X, 1);
  Frame();
  EXPECT_TRUE(input.GetButtonDown("reload"));
  Frame();
  EXPECT_FALSE(input.GetButtonDown("reload"));
  EXPECT_TRUE(input.GetButton("reload"));
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_X, 0);
  Frame();
  EXPECT_TRUE(input.GetButtonUp("reload"));

  SDL_JoystickDetachVirtual(device);
  // Keeps TearDown from detaching the same device twice.
  device = -1;
  Frame();
  EXPECT_EQ(input.padCount(), 0);
  EXPECT_EQ(source->FirstController(), nullptr);
}

TEST_F(SdlInput, KeyboardMouseAndFingers) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_G;
  Push(e);
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;  // the phone back key
  Push(e);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::G));
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));

  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  // SDL sets repeat on the key-downs it sends for a held key. G was never released, so there is no
  // new edge.
  e.key.repeat = 1;
  e.key.keysym.scancode = SDL_SCANCODE_G;
  Push(e);
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::G));

  // A finger at the top-left quarter lands at the bottom-origin pixel position.
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 5;
  e.tfinger.fingerId = 1;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  Push(e);
  // The mouse copy SDL makes of a finger must not add a second touch.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  Push(m);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  // SDL gives finger positions as fractions from the top left: x = 0.25 * 1280 = 320 and y = (1 -
  // 0.25) * 720 = 540.
  EXPECT_NEAR(input.GetTouch(0).position.x, 320.0f, 1e-3f);
  EXPECT_NEAR(input.GetTouch(0).position.y, 540.0f, 1e-3f);

  // A real mouse click without a window: positions in screen units, y flipped.
  m = SDL_Event{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = 0;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;
  m.button.y = 20;
  Push(m);
  Frame();
  // The finger is still down, so the mouse comes second. Its y is 720 - 20 = 700.
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(1).position, glm::vec2(100, 700));
}

TEST(SdlInputWindow, ResizeSetsTheScreenSize) {
  // The offscreen driver needs no display. The final 0 keeps a driver the environment has already
  // chosen.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Window* w = SDL_CreateWindow("t", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
  ASSERT_NE(w, nullptr) << SDL_GetError();
  Input input;
  SdlInputSource source;
  SDL_SetWindowSize(w, 1024, 512);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  // The event's own size fields stay zero, so the expected 1024 x 512 can only come from the
  // window with this id.
  e.window.windowID = SDL_GetWindowID(w);
  EXPECT_FALSE(source.Handle(e, input));  // the platform still sees it
  EXPECT_EQ(input.screenSize(), glm::vec2(1024, 512));
  // Mouse positions scale from window units to the screen's pixels, y from the bottom.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.windowID = SDL_GetWindowID(w);
  m.button.x = 512;
  m.button.y = 128;
  input.BeginFrame();
  source.Handle(m, input);
  input.EndFrame();
  ASSERT_EQ(input.touchCount(), 1);
  // Window and screen are the same size here, so x stays 512 and y becomes 512 - 128 = 384.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(512, 384));
  SDL_DestroyWindow(w);
  SDL_Quit();
}
