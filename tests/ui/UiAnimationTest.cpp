/*
 * Steps UiAnimPlayer through small hand-made controllers and checks the state name, output values
 * and events it reports. A test binds a controller, sets triggers or integers, then calls Update
 * with a time step and a callback that collects event names. Transitions are taken inside Update,
 * so a trigger shows its effect only after the next call. EvaluateTrack and Validate are also
 * tested without a player.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiAnimation.h"

using namespace df;

namespace {

// A panel: "In" fades up, "Idle" holds, "Out" fades and hides the panel; "Scale" pulses.
UiAnimController Panel() {
  // Returned by value, so a test can spoil one field and call again for an intact controller.
  UiAnimController c;
  c.defaultState = "In";
  // With the length given as 0, the keys set how long a state runs: 0.2 s here, 0.5 s for "Out", 1
  // s for "Loud".
  UiAnimState in{"In", 0.0f, false, "Idle", {{"", "alpha", false, {{0, 0}, {0.2f, 1}}}}, {}};
  // Neither looping nor naming a next state, "Idle" stays until a trigger moves it on.
  UiAnimState idle{"Idle", 0.0f, false, "", {{"", "alpha", false, {{0, 1}}}}, {}};
  UiAnimState out{"Out", 0.0f, false, "", {{"", "alpha", false, {{0, 1}, {0.5f, 0}}}}, {{0.5f, "Deactivate"}}};
  UiAnimState pulse{"Pulse", 0.0f, false, "Idle", {{"Count", "scale", true, {{0, 1}, {0.1f, 1.3f}, {0.2f, 1}}}}, {}};
  UiAnimState loud{"Loud", 0.0f, true, "", {{"", "alpha", false, {{0, 1}, {1, 0.5f}}}}, {{0.5f, "Tick"}}};
  c.states = {in, idle, out, pulse, loud};
  // Each entry gives the state left ("*" for any), the state entered, the trigger, and conditions
  // that must also hold. Trigger and state names may differ: "Scale" enters "Pulse".
  c.transitions = {{"*", "Out", "Out", {}},
                   {"Idle", "Pulse", "Scale", {}},
                   {"*", "Loud", "Lut", {{"GC", "greater", 0}}}};
  return c;
}

float Alpha(const UiAnimPlayer& p) {
  for (const auto& o : p.outputs())
    if (o.property == UiAnimProperty::Alpha) return o.value;
  // Stands for "no alpha output"; the alpha keys here stay between 0 and 1, so it cannot pass for
  // a real value.
  return -1.0f;
}

}  // namespace

TEST(UiAnimation, StatesRunIntoTheirNextAndTriggersAreData) {
  UiAnimController c = Panel();
  ASSERT_EQ(c.Validate(), "");
  UiAnimPlayer p;
  p.Bind(&c);
  std::vector<std::string> events;
  auto on = [&](const std::string& e) { events.push_back(e); };
  EXPECT_EQ(p.stateName(), "In");
  EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
  // Half of the 0.2 s fade gives alpha 0.5.
  p.Update(0.1f, on);
  EXPECT_NEAR(Alpha(p), 0.5f, 1e-5f);
  // The total of 0.25 s passes the last key at 0.2 s, so the same call moves on to "Idle".
  p.Update(0.15f, on);
  EXPECT_EQ(p.stateName(), "Idle");
  EXPECT_FLOAT_EQ(Alpha(p), 1.0f);

  p.SetTrigger("Nope");  // triggers no transition uses are ignored
  p.SetTrigger("Scale");
  // One call both takes the transition and advances the new state, so the scale is already above
  // 1.
  p.Update(0.05f, on);
  EXPECT_EQ(p.stateName(), "Pulse");
  ASSERT_EQ(p.outputs().size(), 1u);
  EXPECT_EQ(p.outputs()[0].track->target, "Count");
  EXPECT_GT(p.outputs()[0].value, 1.0f);
  EXPECT_FALSE(p.HasTrigger("Scale"));  // consumed
  p.Update(0.3f, on);
  EXPECT_EQ(p.stateName(), "Idle");

  p.SetTrigger("Out");
  p.Update(0.25f, on);
  EXPECT_NEAR(Alpha(p), 0.5f, 1e-5f);
  EXPECT_TRUE(events.empty());
  // 0.25 + 0.3 = 0.55 s crosses the event at 0.5 s; with no next state, the last key's 0 is held.
  p.Update(0.3f, on);
  EXPECT_EQ(events, std::vector<std::string>{"Deactivate"});
  EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
  // "Out" from any state never restarts itself while already in it.
  p.SetTrigger("Out");
  p.Update(0.1f, on);
  EXPECT_EQ(events.size(), 1u);

  // Goes back to the default state and leaves no trigger pending.
  p.Restart();  // as when the panel is shown again
  EXPECT_EQ(p.stateName(), "In");
  EXPECT_FALSE(p.HasTrigger("Out"));
}

TEST(UiAnimation, ConditionsAndLoopingEvents) {
  UiAnimController c = Panel();
  UiAnimPlayer p;
  p.Bind(&c);
  std::vector<std::string> events;
  auto on = [&](const std::string& e) { events.push_back(e); };
  p.SetTrigger("Lut");
  p.SetInteger("GC", 0);
  p.Update(0.01f, on);
  EXPECT_EQ(p.stateName(), "In");  // no grenades: the trigger waits
  EXPECT_TRUE(p.HasTrigger("Lut"));
  p.SetInteger("GC", 2);
  // A zero step still takes transitions, and leaves "Loud" at time 0 for the exact sums below.
  p.Update(0.0f, on);
  EXPECT_EQ(p.stateName(), "Loud");
  // Crossings are at 0.5, 1.5 and 2.5 s. The time left in the loop is 0.6 s, so alpha is 1 - 0.5 *
  // 0.6 = 0.7.
  p.Update(2.6f, on);  // passes the 0.5 s event in three loops
  EXPECT_EQ(events.size(), 3u);
  EXPECT_NEAR(p.stateTime(), 0.6f, 1e-4f);
  EXPECT_NEAR(Alpha(p), 0.7f, 1e-4f);
}

TEST(UiAnimation, TracksInterpolateAndHoldOutsideTheirKeys) {
  UiAnimTrack t{"", "x", false, {{0.5f, 10}, {1.5f, 30}}};
  EXPECT_FLOAT_EQ(EvaluateTrack(t, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(EvaluateTrack(t, 1.0f), 20.0f);
  EXPECT_FLOAT_EQ(EvaluateTrack(t, 9.0f), 30.0f);
  t.smooth = true;
  EXPECT_FLOAT_EQ(EvaluateTrack(t, 1.0f), 20.0f);
  // A quarter of the way, a straight line would give 15. Easing lags behind it there, yet still
  // meets it at the midpoint.
  EXPECT_LT(EvaluateTrack(t, 0.75f), 15.0f);  // eases out of the first key
}

TEST(UiAnimation, ValidateNamesTheFault) {
  UiAnimController c = Panel();
  c.states[0].tracks[0].property = "colour";
  EXPECT_NE(c.Validate().find("unknown property colour"), std::string::npos);
  c = Panel();
  c.transitions[0].to = "Gone";
  EXPECT_NE(c.Validate().find("Gone"), std::string::npos);
  c = Panel();
  // Key times must not run backwards, as 1 then 0 does.
  c.states[0].tracks[0].keys = {{1, 0}, {0, 1}};
  EXPECT_NE(c.Validate().find("order"), std::string::npos);
  c = Panel();
  // Operators are spelled as words such as "greater"; the symbol is rejected.
  c.transitions[2].conditions[0].op = ">";
  EXPECT_NE(c.Validate().find("operator"), std::string::npos);
}

TEST(UiAnimation, EventsAtTimeZeroFireOnceOnEntry) {
  UiAnimController c;
  c.defaultState = "A";
  // "A" has no tracks, so its explicit length of 0.1 s is what ends it.
  c.states = {{"A", 0.1f, false, "B", {}, {{0.0f, "EnterA"}}},
              {"B", 0.0f, false, "", {}, {{0.0f, "EnterB"}}},
              {"C", 0.5f, true, "", {}, {{0.0f, "LoopC"}}}};
  c.transitions = {{"*", "C", "Go", {}}};
  UiAnimPlayer p;
  p.Bind(&c);
  std::vector<std::string> ev;
  auto on = [&](const std::string& e) { ev.push_back(e); };
  p.Update(0.05f, on);  // the default state's entry event
  p.Update(0.05f, on);  // A ends: B is entered
  p.Update(0.05f, on);  // ... and its entry event fires
  p.Update(0.05f, on);
  // The fourth update adds nothing: resting in "B" does not repeat its entry event.
  EXPECT_EQ(ev, (std::vector<std::string>{"EnterA", "EnterB"}));
  ev.clear();
  p.SetTrigger("Go");
  p.Update(1.2f, on);  // entry at 0, then loops at 0.5 and 1.0
  EXPECT_EQ(ev, (std::vector<std::string>{"LoopC", "LoopC", "LoopC"}));
}
