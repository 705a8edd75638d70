// Props: registration with the stage, the hit cool-down, the force clamp and vanishing by
// hit count. Grenades: the throw arc.
#include <algorithm>

#include "CharacterFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GamePlayManager.h"
#include "game/player/Grenade.h"
#include "game/props/CarController.h"
#include "game/props/EnvironmentObject.h"

namespace chartest {
namespace {

// Props and grenades are created inactive, given their fields and then activated, because creation
// reads those fields. Registering a prop with the stage is a separate step that happens in
// `Setup()`.
class Props : public CharacterFixture {
 protected:
  EnvironmentObject* MakeProp(Forcing force, float rigidMass = 0.0f) {
    df::GameObject* go = Make("Prop", nullptr, false);
    EnvironmentObject* prop = go->AddComponent<EnvironmentObject>();
    prop->forceMode = force;
    prop->rigidMass = rigidMass;
    go->SetActive(true);  // creation runs now, with the fields in place
    return prop;
  }
  void Step(float seconds) {
    // Adding a half rounds to the nearest frame, so a product a hair under a whole number does not
    // lose one: 0.2 s gives 12.5, cut to 12 frames.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    Frames(frames);
  }
};

TEST_F(Props, OnlyPushablePropsRegisterForBlasts) {
  GamePlayManager* gpm = Make("Session")->AddComponent<GamePlayManager>();
  EnvironmentObject* still = MakeProp(Forcing::none);
  EnvironmentObject* crate = MakeProp(Forcing::normal);
  still->Setup();
  crate->Setup();
  // A second set-up of the same prop must not list it twice, or the count below would be 2.
  crate->Setup();
  ASSERT_EQ(gpm->RigidProps().size(), 1u);
  EXPECT_EQ(gpm->RigidProps()[0].Get(), crate);
}

TEST_F(Props, APushablePropWithoutABodyGetsOne) {
  EnvironmentObject* light = MakeProp(Forcing::light, 0.0f);
  // The body is there right after activation, without a call to `Setup()`.
  ASSERT_TRUE(light->_rigidbody);
  EXPECT_FLOAT_EQ(light->_force, 200.0f);
  EXPECT_FLOAT_EQ(light->rigidMass, 1.0f) << "a zero mass becomes 1 and is kept";
  EXPECT_FLOAT_EQ(light->_rigidbody->mass, 1.0f);
  EXPECT_FLOAT_EQ(light->_rigidbody->drag, 1.0f);
  EXPECT_FLOAT_EQ(light->_rigidbody->angularDrag, 0.75f);
  EXPECT_TRUE(light->_rigidbody->useGravity);
  EXPECT_FLOAT_EQ(MakeProp(Forcing::normal, 4.0f)->_force, 80.0f);
}

TEST_F(Props, HitsWithinACoolDownCountOnceAndForceIsClamped) {
  EnvironmentObject* bottle = MakeProp(Forcing::none);
  bottle->breakObject = Make("Broken", nullptr, false);
  struct Case {
    float multiplier;
    float taken;
  };
  // The multiplier is held between 1 and 5 and then taken off health: 0.5 is raised to 1 and
  // leaves 99, 3 passes unchanged and leaves 97, and 9 is cut to 5 and leaves 95.
  const Case cases[] = {{0.5f, 1.0f}, {3.0f, 3.0f}, {9.0f, 5.0f}};
  for (const Case& c : cases) {
    bottle->health = 100.0f;
    // No frames run between the cases, so the cool-down of the last one would still be on and its
    // successor's first hit would be ignored. Setting `effectTime` to zero lifts it.
    bottle->effectTime = 0.0f;
    bottle->EnvironmentEffect(df::Vec3(0.0f), df::Vec3(1, 0, 0), nullptr, c.multiplier);
    bottle->EnvironmentEffect(df::Vec3(0.0f), df::Vec3(1, 0, 0), nullptr, c.multiplier);  // same instant: ignored
    EXPECT_FLOAT_EQ(bottle->health, 100.0f - c.taken) << "multiplier " << c.multiplier;
  }
  // The cool-down wears off with game time.
  bottle->health = 100.0f;
  bottle->effectTime = 0.0f;
  bottle->EnvironmentEffect(df::Vec3(0.0f), df::Vec3(1, 0, 0), nullptr, 1.0f);
  // 12 frames are enough for the cool-down to pass, so both hits count and health ends at 100 - 1
  // - 1 = 98.
  Step(0.2f);
  bottle->EnvironmentEffect(df::Vec3(0.0f), df::Vec3(1, 0, 0), nullptr, 1.0f);
  EXPECT_FLOAT_EQ(bottle->health, 98.0f);
}

TEST_F(Props, BreakingSwapsInTheBrokenVersionAtTheRememberedHeight) {
  df::GameObject* go = Make("Barrel", nullptr, false);
  go->transform().SetPosition(df::Vec3(2.0f, 0.5f, 3.0f));
  // The broken version starts as a child of the barrel and is detached on creation. Were it still
  // a child, switching off the barrel would hide it as well.
  df::GameObject* broken = Make("Broken", go, false);
  EnvironmentObject* barrel = go->AddComponent<EnvironmentObject>();
  barrel->breakObject = broken;
  // One hit with multiplier 1 brings this to zero, which is what breaks the barrel.
  barrel->health = 1.0f;
  go->SetActive(true);
  EXPECT_EQ(broken->transform().parent(), nullptr) << "the broken version lives apart from the prop";
  // The height is noted at activation, while the barrel still stands where it was placed.
  EXPECT_FLOAT_EQ(barrel->YPos, 0.5f);
  go->transform().SetPosition(df::Vec3(4.0f, 2.0f, 1.0f));  // knocked about before it breaks
  barrel->EnvironmentEffect(df::Vec3(0.0f), df::Vec3(1, 0, 0), nullptr, 1.0f);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_TRUE(broken->activeSelf());
  // x and z come from where the barrel is now and y from the noted height: (4, 2, 1) with 0.5
  // gives (4, 0.5, 1).
  EXPECT_NEAR(glm::distance(broken->transform().position(), df::Vec3(4.0f, 0.5f, 1.0f)), 0.0f, 1e-5f);
}

TEST_F(Props, HitCountMakesThePropVanishOnlyWhenAsked) {
  struct Case {
    int hitCount;
    bool disable;
    bool goneAfterThree;
  };
  // Three hits land in each case. A count of 3 is reached, but removes the prop only with the flag
  // set; a count of 4 is one hit short; and a count of 0 never removes it, even with the flag.
  const Case cases[] = {{3, true, true}, {3, false, false}, {0, true, false}, {4, true, false}};
  for (const Case& c : cases) {
    df::GameObject* go = Make("Can", nullptr, false);
    EnvironmentObject* can = go->AddComponent<EnvironmentObject>();
    can->hitCount = c.hitCount;
    can->disableAfterHitCount = c.disable;
    go->SetActive(true);
    for (int i = 0; i < 3; ++i) {
      // All three hits fall in the same instant, so without this only the first would be counted.
      can->effectTime = 0.0f;
      can->EnvironmentEffect(df::Vec3(0.0f), df::Vec3(0, 0, 1), nullptr, 1.0f);
    }
    EXPECT_EQ(!go->activeSelf(), c.goneAfterThree) << "hitCount " << c.hitCount << " disable " << c.disable;
  }
}

// ---- grenades ---------------------------------------------------------------------------

TEST_F(Props, GrenadeArcCoversTheAimedDistance) {
  df::GameObject* go = Make("Grenade", nullptr, false);
  Grenade* g = go->AddComponent<Grenade>();
  go->SetActive(true);
  // The flight time below is worked out from this same field, so launch and check agree on gravity
  // whatever the world uses.
  g->_gravity = 9.81f;
  struct Case {
    float distance, height;
    bool zombie;
    float expected;
  };
  // An ordinary throw covers the full distance whatever its height. At a zombie it falls short on
  // purpose: 10 becomes 6.4, a factor of 0.64, which is what scaling both speed components by 0.8
  // would give, since range grows with the square of speed.
  const Case cases[] = {{8.0f, 2.0f, false, 8.0f}, {20.0f, 3.0f, false, 20.0f}, {10.0f, 2.0f, true, 6.4f}};
  for (const Case& c : cases) {
    g->_targetDistance = c.distance;
    g->_throwHeigh = c.height;
    g->_direction = df::Vec3(0.0f, 0.0f, 1.0f);
    const df::Vec3 v = g->LaunchVelocity(c.zombie);
    // Ballistic flight back to the launch height: time 2 vy / g, ground covered vz times that.
    const float flight = 2.0f * v.y / g->_gravity;
    EXPECT_NEAR(v.z * flight, c.expected, 1e-3f) << c.distance << (c.zombie ? " at a zombie" : "");
    // The throw direction is straight along z, so no sideways speed may appear.
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  }
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

TEST_F(Props, CarSteersWeakerTowardTheEdgeItIsOn) {
  df::GameObject* go = Make("Car", nullptr, false);
  CarController* car = go->AddComponent<CarController>();
  // The limit is set before activation, like the props' fields, and the expected weights below are
  // worked out for a limit of 3.
  car->_limit = 3.0f;
  go->SetActive(true);
  struct Case {
    float h, x, weight;
  };
  // The weight drops only when steering and position have the same sign. At x = 3 it is 0.2 / 3 +
  // 0.2, about 0.27, and at x = 1.5 it is 1.7 / 3 + 0.2, about 0.77. The last row mirrors the
  // first on the other side with half the input, so the distance from the middle counts and the
  // strength of the input does not. No input at all gives full weight.
  const Case cases[] = {
      {1.0f, 3.0f, (3.2f - 3.0f) / 3.0f + 0.2f},  // held outward at the edge: barely more
      {1.0f, 1.5f, (3.2f - 1.5f) / 3.0f + 0.2f},
      {-1.0f, 3.0f, 1.0f},                        // back toward the middle: full weight
      {0.0f, 2.0f, 1.0f},
      {-0.5f, -3.0f, (3.2f - 3.0f) / 3.0f + 0.2f},
  };
  for (const Case& c : cases) EXPECT_NEAR(car->SteeringWeight(c.h, c.x), c.weight, 1e-5f) << c.h << " at " << c.x;
}

}  // namespace
}  // namespace chartest
