// 30 characters on the player controller: 2D locomotion blends, the weapon and shooting
// layers (clip events every shot), cross-fades, spine aim IK and head look-at, one
// animation phase per iteration.
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include "engine/anim/AimIK.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

namespace {

// Times the animation phase for a scene that is built once, before the timed loop. Each iteration
// sets every Animator's parameters from a shared frame counter and then runs one Animate call, so
// the cost of both is measured. ShotCounter offers its handlers by name and tallies the calls it
// receives. After the loop those tallies are summed and divided by the frames run, which shows
// whether the shooting layer was really at work.
struct Stub : df::StateMachineBehaviour {};
struct NamedStub : df::StateMachineBehaviour {
  std::string animName;
  template <class V> void Fields(V& v) { v("animName", animName); }
};

class ShotCounter : public df::Component {
  DF_COMPONENT(ShotCounter)
 public:
  long shots = 0, steps = 0;
  void CapacityDowner() { ++shots; }
  void FootStep() { ++steps; }
  template <class V> void Handlers(V& v) {
    v("CapacityDowner", &ShotCounter::CapacityDowner);
    v("FootStep", &ShotCounter::FootStep);
  }
};
DF_COMPONENT_IMPL(ShotCounter)

void BM_ThirtyCharacters(benchmark::State& state) {
  df::Engine engine;
  df::AnimationSystem anim(engine);
  anim.library.Load(std::string(DAYFALL_SOURCE_DIR) + "/data/anim");
  // An empty behaviour takes this name, so the benchmark runs no player logic under it.
  anim.library.behaviours.Add<Stub>("PlayerActiveState");
  const df::AnimatorController& c = anim.library.Controller("Player");
  std::vector<df::Animator*> animators;
  std::vector<ShotCounter*> counters;
  for (int i = 0; i < 30; ++i) {
    df::GameObject* go = engine.world.CreateGameObject("C" + std::to_string(i));
    // Six to a row, two units apart. The integer division i / 6 gives the row before the cast: i =
    // 13 stands at x = 2, z = 4.
    go->transform().SetPosition({static_cast<float>(i % 6) * 2.0f, 0, static_cast<float>(i / 6) * 2.0f});
    df::BuildBody(*go, anim.library.skeleton(), anim.library.Body(i % 2 ? "Soldier" : "Player"));
    df::Animator* a = go->AddComponent<df::Animator>();
    a->SetController(&c);
    a->SetInteger("WeaponType", 1);
    a->SetOverride("Shoot", anim.library.FindClip("Shoot/RifleAuto"));
    counters.push_back(go->AddComponent<ShotCounter>());
    // The gun hangs from the hand bone, so the body must be built before this lookup. AimIK below
    // uses the gun as its aim transform.
    df::GameObject* gun = engine.world.CreateGameObject("Gun", a->GetBoneTransform("RightHand"));
    gun->transform().SetLocalPosition({0.1f, 0, 0.15f});
    df::GameObject* target = engine.world.CreateGameObject("Target");
    // Target x falls from 5 at i = 0 to -24 at i = 29, while the characters stay between 0 and 10,
    // so aim angles differ across the crowd.
    target->transform().SetPosition({5.0f - i, 1.2f, 8.0f});
    df::GameObject* holder = engine.world.CreateGameObject("SpineAim", &go->transform());
    df::AimIK* ik = holder->AddComponent<df::AimIK>();
    ik->bones = {"Spine", "Chest"};
    ik->aimTransform = df::Ref<df::GameObject>(gun);
    ik->target = df::Ref<df::GameObject>(target);
    df::LookAtIK* look = go->AddComponent<df::LookAtIK>();
    look->target = df::Ref<df::GameObject>(target);
    look->weight = 0.7f;
    animators.push_back(a);
  }
  const float dt = 1.0f / 60.0f;
  long frame = 0;
  for (auto _ : state) {
    // Stir the parameters the way the game does: stick input, bursts, the odd hit.
    for (size_t i = 0; i < animators.size(); ++i) {
      df::Animator* a = animators[i];
      // Each character runs one second ahead of the one before, which keeps their blends out of
      // step.
      float t = static_cast<float>(frame) * dt + static_cast<float>(i);
      a->SetFloat("X", std::sin(t * 0.7f), 0.2f, dt);
      a->SetFloat("Y", std::cos(t * 0.5f), 0.2f, dt);
      // Integer division flips the state every 90 frames, or 1.5 s. Even characters shoot during
      // frames 0 to 89, odd ones during 90 to 179.
      a->SetBool("Shoot", (frame / 90 + i) % 2 == 0);
      // Every character is hit once in 240 frames, staggered by 7: character 0 at frame 0,
      // character 1 at frame 233. No two are hit in the same frame.
      if ((frame + static_cast<long>(i) * 7) % 240 == 0) a->SetTrigger("Hit");
    }
    anim.Animate(dt);
    ++frame;
  }
  long shots = 0;
  for (ShotCounter* s : counters) shots += s->shots;
  // The lower bound of 1 avoids a division by zero when no frame ran.
  state.counters["shots_per_frame"] = static_cast<double>(shots) / std::max<long>(frame, 1);
  state.counters["characters"] = 30;
}
BENCHMARK(BM_ThirtyCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
