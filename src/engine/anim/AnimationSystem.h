#pragma once
// The animation phase of the frame: every enabled animator steps (state machines, clip
// events, behaviours, root motion), then the aim and look-at solvers run on the posed
// bones, then ragdolls follow or take over, then timelines advance.
#include <filesystem>
#include <vector>
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/EngineSystem.h"

namespace df {

class Engine;
class Animator;
class AimIK;
class LookAtIK;
class Ragdoll;
class TimelinePlayer;

class AnimationSystem : public EngineSystem {
 public:
  // Installs itself and its library as services of `engine` and joins its frame.
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;

  AnimationLibrary library;

  void Animate(float dt) override;

  void Register(Animator& a) { Add(_animators, &a); }
  void Unregister(Animator& a) { Remove(_animators, &a); }
  void Register(AimIK& a) { Add(_aims, &a); }
  void Unregister(AimIK& a) { Remove(_aims, &a); }
  void Register(LookAtIK& a) { Add(_lookAts, &a); }
  void Unregister(LookAtIK& a) { Remove(_lookAts, &a); }
  void Register(Ragdoll& r) { Add(_ragdolls, &r); }
  void Unregister(Ragdoll& r) { Remove(_ragdolls, &r); }
  void Register(TimelinePlayer& t) { Add(_timelines, &t); }
  void Unregister(TimelinePlayer& t) { Remove(_timelines, &t); }

  size_t animatorCount() const { return _animators.size(); }
  static AnimationSystem* Current();

 private:
  // Removal nulls the entry and the list is compacted between frames, so a component
  // disabled by an event handler mid-loop neither skips nor repeats another.
  template <class T> static void Add(std::vector<T*>& v, T* p) {
    for (T* x : v)
      if (x == p) return;
    v.push_back(p);
  }
  template <class T> void Remove(std::vector<T*>& v, T* p) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == p) {
        v[i] = nullptr;
        _dirty = true;
      }
  }
  template <class T> static void Compact(std::vector<T*>& v) {
    size_t w = 0;
    for (T* x : v)
      if (x) v[w++] = x;
    v.resize(w);
  }

  Engine& _engine;
  std::vector<Animator*> _animators;
  std::vector<AimIK*> _aims;
  std::vector<LookAtIK*> _lookAts;
  std::vector<Ragdoll*> _ragdolls;
  std::vector<TimelinePlayer*> _timelines;
  bool _dirty = false;
};

}  // namespace df
