/*
 * Builds an engine for each test, loads the animation library in the constructor and lets the test
 * add its own clips and controllers before it creates characters. Frames then drives the whole
 * engine, so physics and animation advance together as they would in play.
 */
#pragma once
// A headless engine with physics and animation over the shipped animation data, plus
// helpers to add clips and controllers written inline.
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"

namespace animtest {

// Stand-ins for the game's state behaviours, so the shipped controllers load here.
struct NamedState : df::StateMachineBehaviour {
  // Takes the same animName field as the idle, walk and run behaviours, so their data has
  // somewhere to go.
  std::string animName;
  template <class V> void Fields(V& v) { v("animName", animName); }
};
struct PlainState : df::StateMachineBehaviour {};

// Registers a stub under each behaviour name. A name whose data holds animName belongs in the
// second list, the others in the first.
inline void RegisterStubBehaviours(df::StateBehaviourRegistry& r) {
  for (const char* n : {"PlayerActiveState", "EnemyIdleState", "EnemyRunState", "EnemyCoveredState",
                        "EnemyAimedState", "EnemySeeEnemyStartState", "ZombieRushState", "ZombieStandState",
                        "ZombieHitState", "ZombieAttackState"})
    r.Add<PlainState>(n);
  for (const char* n : {"ZombieIdleState", "ZombieWalkState", "ZombieRunState"}) r.Add<NamedState>(n);
}

class AnimFixture : public ::testing::Test {
 protected:
  // The engine is declared first because both systems are built on it; they are also destroyed
  // before it.
  df::Engine engine;
  df::PhysicsSystem physics{engine};
  df::AnimationSystem anim{engine};

  AnimFixture() { anim.library.Load(std::string(DAYFALL_SOURCE_DIR) + "/data/anim"); }

  void AddClips(const df::Json& list) {
    df::AnimError err;
    df::Json lib = {{"format", "dayfall-clips"}, {"version", 1}, {"skeleton", "Humanoid"}, {"clips", list}};
    // A failed ASSERT leaves only this helper, so the test itself runs on after bad clips.
    ASSERT_TRUE(anim.library.clips().AddJson(lib, "test-clips.json", err)) << err.Describe();
  }
  const df::AnimatorController* AddController(const std::string& name, const std::string& text) {
    df::AnimatorController c;
    df::AnimError err;
    // EXPECT is used because ASSERT cannot return from a function with a result. A controller that
    // fails to load is therefore still added and returned.
    EXPECT_TRUE(df::AnimatorController::FromJson(df::Json::parse(text), name + ".json", anim.library.clips(), c, err))
        << err.Describe();
    return &anim.library.AddController(name, std::move(c));
  }
  // A character: bones and pieces of `body`, an animator running `controller`.
  df::GameObject* Character(const std::string& name, const df::AnimatorController* controller,
                            const std::string& body = "Player") {
    df::GameObject* go = engine.world.CreateGameObject(name);
    // The body is built before the animator is added, so the bones exist when the controller is
    // set.
    df::BuildBody(*go, anim.library.skeleton(), anim.library.Body(body));
    df::Animator* a = go->AddComponent<df::Animator>();
    a->SetController(controller);
    return go;
  }
  // With the default step, Frames(60) runs one second of game time.
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

}  // namespace animtest
