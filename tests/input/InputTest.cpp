/*
 * Checks how raw key, pointer and gamepad events turn into per-frame state: press and release
 * edges, held keys, touch phases, the on-screen joystick and the two movement axes. Most tests
 * drive an Input through a small helper whose step opens a frame, feeds the events and closes the
 * frame, so the checks after it read the frame just closed. An edge lives for one frame, so an
 * empty step is how a test lets time pass. The scripted source is polled inside an open frame
 * instead, and queued events are handed over between frames.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"

using namespace df;
using T = InputEvent::Type;

namespace {

// One frame of input with the given events.
struct Frames {
  Input input;
  // The screen is 1280 wide, so its middle is x = 640. The joystick tests place their touches at
  // either side of it.
  Frames() { input.SetScreenSize({1280.0f, 720.0f}); }
  // Events go in by list order, which matters when a press and its release share a frame. With no
  // arguments it is a frame in which nothing happens.
  void Step(std::initializer_list<InputEvent> events = {}) {
    input.BeginFrame();
    for (const InputEvent& e : events) input.Feed(e);
    input.EndFrame();
  }
};

InputEvent Down(std::int64_t id, glm::vec2 p) { return InputEvent::Pointer(T::PointerDown, id, p); }
InputEvent Move(std::int64_t id, glm::vec2 p) { return InputEvent::Pointer(T::PointerMove, id, p); }
InputEvent Up(std::int64_t id, glm::vec2 p) { return InputEvent::Pointer(T::PointerUp, id, p); }

}  // namespace

TEST(Input, KeyDownHoldsForExactlyOneFrame) {
  for (Key k : {Key::G, Key::R, Key::P, Key::H, Key::Escape}) {
    Frames f;
    f.Step({InputEvent::KeyPress(k)});
    EXPECT_TRUE(f.input.GetKeyDown(k)) << KeyName(k);
    EXPECT_TRUE(f.input.GetKey(k));
    // Nothing is fed here: the down edge must clear by itself while the held state stays.
    f.Step();
    EXPECT_FALSE(f.input.GetKeyDown(k)) << KeyName(k) << " still down a frame later";
    EXPECT_TRUE(f.input.GetKey(k));
    // A second press while held (an OS key repeat that slipped through) is no new edge.
    f.Step({InputEvent::KeyPress(k)});
    EXPECT_FALSE(f.input.GetKeyDown(k));
    f.Step({InputEvent::KeyRelease(k)});
    EXPECT_TRUE(f.input.GetKeyUp(k));
    EXPECT_FALSE(f.input.GetKey(k));
    f.Step();
    EXPECT_FALSE(f.input.GetKeyUp(k));
  }
}

// Comparing the held state at the two ends of the frame would lose this tap, since the key is up
// at both. Both edges must be reported even though GetKey reads false.
TEST(Input, PressAndReleaseInOneFrameStillCountsAsDown) {
  Frames f;
  f.Step({InputEvent::KeyPress(Key::P), InputEvent::KeyRelease(Key::P)});
  EXPECT_TRUE(f.input.GetKeyDown(Key::P));
  EXPECT_TRUE(f.input.GetKeyUp(Key::P));
  EXPECT_FALSE(f.input.GetKey(Key::P));
}

TEST(Input, KeyboardAxes) {
  struct Case { std::vector<Key> keys; float h, v; };
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::D}, 1, 0},
      {{Key::A}, -1, 0},
      {{Key::W}, 0, 1},
      {{Key::S}, 0, -1},
      {{Key::RightArrow, Key::UpArrow}, 1, 1},
      {{Key::LeftArrow, Key::DownArrow}, -1, -1},
      {{Key::A, Key::D}, 0, 0},            // opposite keys cancel
      {{Key::D, Key::RightArrow}, 1, 0},   // both of one side do not add up past 1
      {{Key::G}, 0, 0},
  };
  for (const Case& c : cases) {
    Frames f;
    // The keys come from a vector, which Step's initializer list cannot take, so the frame is
    // opened and closed by hand.
    f.input.BeginFrame();
    for (Key k : c.keys) f.input.Feed(InputEvent::KeyPress(k));
    f.input.EndFrame();
    EXPECT_FLOAT_EQ(f.input.GetAxis("Horizontal"), c.h);
    EXPECT_FLOAT_EQ(f.input.GetAxis("Vertical"), c.v);
  }
  Frames f;
  // A name that is neither of the two axes reads 0 instead of failing.
  EXPECT_EQ(f.input.GetAxis("Jump"), 0.0f);
}

TEST(Input, TouchPhasesAcrossFrames) {
  Frames f;
  // The platform's pointer ids 7 and 9 become finger ids 0 and 1, the lowest free ones in order of
  // arrival.
  f.Step({Down(7, {100, 100}), Down(9, {900, 500})});
  ASSERT_EQ(f.input.touchCount(), 2);
  EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(f.input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(f.input.GetTouch(1).fingerId, 1);

  // Finger 7 sends nothing and so turns Stationary. Finger 9 goes from (900, 500) to (910, 480), a
  // delta of (10, -20), while its start position stays where it landed.
  f.Step({Move(9, {910, 480})});
  EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(f.input.GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(f.input.GetTouch(1).deltaPosition, glm::vec2(10, -20));
  EXPECT_EQ(f.input.GetTouch(1).startPosition, glm::vec2(900, 500));

  // A lifted finger is still listed for the frame in which it ends, so game code can react to
  // Ended.
  f.Step({Up(7, {100, 100})});
  EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(f.input.GetTouch(1).phase, TouchPhase::Stationary);

  // The ended touch is dropped, so finger 9 slides to index 0 and the new finger comes after it.
  // Index and fingerId now differ: a finger must be followed by its fingerId, not by its index.
  f.Step({Down(11, {50, 50})});
  ASSERT_EQ(f.input.touchCount(), 2);
  // The lifted finger's id is free again; the remaining finger keeps its own.
  EXPECT_EQ(f.input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(f.input.GetTouch(1).fingerId, 0);
  EXPECT_EQ(f.input.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(f.input.GetTouch(5).phase, TouchPhase::Began);  // out of range reads a blank touch
}

TEST(Input, TapShorterThanAFrameBeginsThenEnds) {
  Frames f;
  // A touch shows one phase per frame, so the end is held back to the next frame. Reporting both
  // at once would hide either Began or Ended from the game.
  f.Step({Down(kMousePointerId, {640, 360}), Up(kMousePointerId, {642, 360})});
  ASSERT_EQ(f.input.touchCount(), 1);
  EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Began);
  f.Step();
  ASSERT_EQ(f.input.touchCount(), 1);
  EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Ended);
  // The position is where the pointer was lifted, x = 642, not where it went down.
  EXPECT_EQ(f.input.GetTouch(0).position, glm::vec2(642, 360));
  f.Step();
  EXPECT_EQ(f.input.touchCount(), 0);
}

TEST(Input, MouseIsASingleTouchAndTracksPosition) {
  Frames f;
  f.Step({Move(kMousePointerId, {10, 20})});
  EXPECT_EQ(f.input.touchCount(), 0);  // hovering is no touch
  EXPECT_EQ(f.input.mousePosition(), glm::vec2(10, 20));
  // A second Down with the id of a pointer that is already down must not add another touch.
  f.Step({Down(kMousePointerId, {10, 20}), Down(kMousePointerId, {30, 20})});
  EXPECT_EQ(f.input.touchCount(), 1);
}

// Joystick: a drag in the stick's half of the screen moves the axes; the other half does not.
TEST(Input, JoystickDragFeedsAxesInItsHalf) {
  // takes says whether the stick should claim a touch that begins at start. With leftHand false
  // the stick lives in the left half, with true in the right.
  struct Case { bool leftHand; glm::vec2 start; bool takes; };
  const Case cases[] = {
      {false, {200, 200}, true},
      {false, {1000, 200}, false},
      {true, {1000, 200}, true},
      {true, {200, 200}, false},
  };
  for (const Case& c : cases) {
    Frames f;
    // With a radius of 100 pixels, an axis is simply the drag in pixels divided by 100.
    f.input.joystick().settings.radius = 100.0f;
    f.input.joystick().settings.leftHand = c.leftHand;
    f.Step({Down(1, c.start)});
    EXPECT_EQ(f.input.joystick().active(), c.takes);
    // The stick centres itself where the finger lands; an idle stick reports a zero origin.
    EXPECT_EQ(f.input.joystick().origin(), c.takes ? c.start : glm::vec2(0.0f));
    // The drag is about 94 pixels long, inside the rim, so it reads (50 / 100, -80 / 100) = (0.5,
    // -0.8).
    f.Step({Move(1, c.start + glm::vec2(50, -80))});
    float h = f.input.GetAxis("Horizontal"), v = f.input.GetAxis("Vertical");
    if (c.takes) {
      EXPECT_NEAR(h, 0.5f, 1e-5f);
      EXPECT_NEAR(v, -0.8f, 1e-5f);
    } else {
      EXPECT_EQ(h, 0.0f);
      EXPECT_EQ(v, 0.0f);
    }
    // Past the rim the direction holds and the length stays 1.
    f.Step({Move(1, c.start + glm::vec2(300, 400))});
    if (c.takes) {
      EXPECT_NEAR(f.input.GetAxis("Horizontal"), 0.6f, 1e-5f);
      EXPECT_NEAR(f.input.GetAxis("Vertical"), 0.8f, 1e-5f);
    }
    f.Step({Up(1, c.start + glm::vec2(300, 400))});
    // The touch is still listed as Ended in the frame of the lift, so the rest state is checked
    // one frame later.
    f.Step();
    EXPECT_FALSE(f.input.joystick().active());
    EXPECT_EQ(f.input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(f.input.GetAxis("Vertical"), 0.0f);
  }
}

TEST(Input, JoystickKeepsItsFingerAndIgnoresOthers) {
  Frames f;
  f.input.joystick().settings.radius = 100.0f;
  f.Step({Down(1, {200, 200})});
  f.Step({Down(2, {300, 300}), Move(1, {300, 200})});  // a second finger in the same half
  EXPECT_NEAR(f.input.GetAxis("Horizontal"), 1.0f, 1e-5f);
  // Finger 2 moves far to the left. If the stick followed the latest finger, the axis would leave
  // 1 here.
  f.Step({Move(2, {100, 300})});
  EXPECT_NEAR(f.input.GetAxis("Horizontal"), 1.0f, 1e-5f);
  f.Step({Up(1, {300, 200})});
  f.Step();
  EXPECT_FALSE(f.input.joystick().active());  // the second finger does not inherit the stick
  EXPECT_EQ(f.input.GetAxis("Horizontal"), 0.0f);
}

TEST(Input, TouchStartingOverBlockingUiDoesNotStartJoystick) {
  Frames f;
  // A button in the stick's half, 100..300 x 100..300.
  f.input.SetTouchBlocker([](glm::vec2 p) { return p.x >= 100 && p.x <= 300 && p.y >= 100 && p.y <= 300; });
  f.Step({Down(1, {200, 200})});
  EXPECT_FALSE(f.input.joystick().active());
  f.Step({Move(1, {500, 200})});  // dragging off the button does not pick the stick up either
  EXPECT_FALSE(f.input.joystick().active());
  EXPECT_EQ(f.input.GetAxis("Horizontal"), 0.0f);
  // Finger 1 is still down but never got the stick, so a new touch outside the button can claim
  // it.
  f.Step({Down(2, {400, 400})});
  EXPECT_TRUE(f.input.joystick().active());
}

TEST(Input, DeadZoneReadsAsRest) {
  Frames f;
  f.input.joystick().settings.radius = 100.0f;
  f.input.joystick().settings.deadZone = 0.1f;
  f.Step({Down(1, {200, 200})});
  // The offset is about 7 pixels, or 0.07 of the radius, which is under the dead zone of 0.1.
  f.Step({Move(1, {205, 205})});
  EXPECT_EQ(f.input.GetAxis("Horizontal"), 0.0f);
  // Past the dead zone the value is not rescaled: 20 / 100 reads 0.2, not (0.2 - 0.1) / 0.9.
  f.Step({Move(1, {220, 200})});
  EXPECT_NEAR(f.input.GetAxis("Horizontal"), 0.2f, 1e-5f);
}

TEST(Input, GamepadStickAndButtonsFromEvents) {
  Frames f;
  f.Step({InputEvent::PadConnect(3, true)});
  EXPECT_EQ(f.input.padCount(), 1);
  // Pads report +y down; the axis is +y up. Inside the dead zone nothing moves.
  f.Step({InputEvent::PadMove(3, PadAxis::LeftX, 0.1f), InputEvent::PadMove(3, PadAxis::LeftY, -0.1f)});
  EXPECT_EQ(f.input.GetAxis("Horizontal"), 0.0f);
  f.Step({InputEvent::PadMove(3, PadAxis::LeftX, 1.0f), InputEvent::PadMove(3, PadAxis::LeftY, 0.0f)});
  EXPECT_NEAR(f.input.GetAxis("Horizontal"), 1.0f, 1e-5f);
  f.Step({InputEvent::PadMove(3, PadAxis::LeftX, 0.0f), InputEvent::PadMove(3, PadAxis::LeftY, -1.0f)});
  EXPECT_NEAR(f.input.GetAxis("Vertical"), 1.0f, 1e-5f);
  EXPECT_NEAR(f.input.GetAxis("Horizontal"), 0.0f, 1e-5f);

  // The D-pad counts as a full push of the axis, with the stick at rest.
  f.Step({InputEvent::PadMove(3, PadAxis::LeftY, 0.0f), InputEvent::PadPress(3, PadButton::DpadLeft, true)});
  EXPECT_FLOAT_EQ(f.input.GetAxis("Horizontal"), -1.0f);
  f.Step({InputEvent::PadPress(3, PadButton::DpadLeft, false)});
  EXPECT_FLOAT_EQ(f.input.GetAxis("Horizontal"), 0.0f);

  // Y stays pressed from here until the pad is unplugged, which the last checks rely on.
  f.Step({InputEvent::PadPress(3, PadButton::Y, true)});
  EXPECT_TRUE(f.input.GetButtonDown("grenade"));
  EXPECT_FALSE(f.input.GetKeyDown(Key::G));  // the HUD button, not the key, handles the pad
  f.Step();
  EXPECT_FALSE(f.input.GetButtonDown("grenade"));
  EXPECT_TRUE(f.input.GetButton("grenade"));

  f.Step({InputEvent::PadPress(3, PadButton::Back, true)});
  EXPECT_TRUE(f.input.GetKeyDown(Key::Escape));  // the back key
  EXPECT_TRUE(f.input.GetButtonDown("Escape"));
  // Escape held by the pad and then by the keyboard: no second edge, released when both let go.
  f.Step({InputEvent::KeyPress(Key::Escape)});
  EXPECT_FALSE(f.input.GetKeyDown(Key::Escape));
  f.Step({InputEvent::PadPress(3, PadButton::Back, false)});
  EXPECT_TRUE(f.input.GetKey(Key::Escape));
  f.Step({InputEvent::KeyRelease(Key::Escape)});
  EXPECT_TRUE(f.input.GetKeyUp(Key::Escape));

  // Unplugging releases what the pad held.
  f.Step({InputEvent::PadPress(3, PadButton::Start, true)});
  EXPECT_TRUE(f.input.GetButtonDown("pause"));
  // The pad sends no release events of its own here: disconnecting must give Start its up edge and
  // also let go of Y, held since the grenade check.
  f.Step({InputEvent::PadConnect(3, false)});
  EXPECT_TRUE(f.input.GetButtonUp("pause"));
  EXPECT_FALSE(f.input.GetButton("grenade"));
  EXPECT_EQ(f.input.padCount(), 0);
  EXPECT_EQ(f.input.GetAxis("Vertical"), 0.0f);
}

TEST(Input, SourcesAddUpAndClamp) {
  Frames f;
  f.input.joystick().settings.radius = 100.0f;
  f.Step({InputEvent::PadConnect(1, true), InputEvent::PadMove(1, PadAxis::LeftX, 1.0f),
          InputEvent::KeyPress(Key::D), Down(1, {200, 200})});
  // Pad 1, key 1 and joystick 50 / 100 add up to 2.5, which is clamped to 1.
  f.Step({Move(1, {250, 200})});
  EXPECT_FLOAT_EQ(f.input.GetAxis("Horizontal"), 1.0f);
  // The joystick finger has not moved and still gives 0.5, so the sum is -1 + 0 + 0.5 = -0.5.
  f.Step({InputEvent::KeyRelease(Key::D), InputEvent::KeyPress(Key::A), InputEvent::PadMove(1, PadAxis::LeftX, 0.0f)});
  EXPECT_NEAR(f.input.GetAxis("Horizontal"), -0.5f, 1e-5f);
}

TEST(Input, ScriptedSourceDeliversByFrame) {
  Input input;
  ScriptedInputSource script;
  // The later frame is added first: delivery goes by frame number, not by the order of the At
  // calls.
  script.At(2, InputEvent::KeyPress(Key::H));
  script.At(0, InputEvent::KeyPress(Key::R));
  bool hDown[4] = {}, rDown[4] = {};
  for (int i = 0; i < 4; ++i) {
    input.BeginFrame();
    // Each Poll stands for one script frame, counted from 0, so it must run once per frame.
    script.Poll(input);
    input.EndFrame();
    hDown[i] = input.GetKeyDown(Key::H);
    rDown[i] = input.GetKeyDown(Key::R);
  }
  EXPECT_TRUE(rDown[0]);
  EXPECT_FALSE(rDown[1]);
  EXPECT_FALSE(hDown[1]);
  EXPECT_TRUE(hDown[2]);
  EXPECT_FALSE(hDown[3]);
  EXPECT_TRUE(script.empty());
}

TEST(Input, KeyNames) {
  EXPECT_EQ(KeyFromName("Escape"), Key::Escape);
  EXPECT_EQ(KeyFromName("G"), Key::G);
  // "grenade" names a button, not a key, so the lookup gives None.
  EXPECT_EQ(KeyFromName("grenade"), Key::None);
  EXPECT_EQ(KeyName(Key::LeftArrow), "LeftArrow");
}

TEST(Input, QueuedEventsArriveNextFrameWithTheirEdges) {
  Frames f;
  f.Step();
  f.input.Queue(InputEvent::Pointer(T::PointerDown, 4, {100, 100}));  // between frames, as a bot does
  f.input.Queue(InputEvent::KeyPress(Key::G));
  // Nothing shows before the next frame. If the press took effect at once, opening that frame
  // would clear its edge before anyone could read it.
  EXPECT_EQ(f.input.touchCount(), 0);
  f.Step();
  ASSERT_EQ(f.input.touchCount(), 1);
  EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(f.input.GetKeyDown(Key::G));
  EXPECT_TRUE(f.input.joystick().active());
  f.Step();
  EXPECT_FALSE(f.input.GetKeyDown(Key::G));
}
