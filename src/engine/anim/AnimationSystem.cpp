/*
 * Runs one frame of animation over five lists of components in a fixed order, so that later passes
 * work on bones the earlier ones have posed. The lists hold plain pointers that the system does
 * not own. A removed entry stays behind as a null, which the loops skip until the next frame
 * squeezes it out.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/LookAtIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/TimelinePlayer.h"
#include "engine/core/Engine.h"

namespace df {

AnimationSystem::AnimationSystem(Engine& engine) : _engine(engine) {
  engine.SetService<AnimationSystem>(this);
  engine.SetService<AnimationLibrary>(&library);
  engine.AddSystem(*this);
  // Room for a crowded level, so characters and timelines woken in play do not grow the lists.
  _animators.reserve(1024);
  _aims.reserve(256);
  _lookAts.reserve(256);
  _ragdolls.reserve(256);
  _timelines.reserve(64);
}

AnimationSystem::~AnimationSystem() {
  _engine.RemoveSystem(*this);
  // Each service is cleared only if it still points here, so a system installed later keeps its
  // place.
  if (_engine.GetService<AnimationSystem>() == this) _engine.SetService<AnimationSystem>(nullptr);
  if (_engine.GetService<AnimationLibrary>() == &library) _engine.SetService<AnimationLibrary>(nullptr);
}

// Gives null when no engine is current, so callers must test the result.
AnimationSystem* AnimationSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetService<AnimationSystem>() : nullptr;
}

void AnimationSystem::Animate(float dt) {
  if (_dirty) {
    Compact(_animators);
    Compact(_aims);
    Compact(_lookAts);
    Compact(_ragdolls);
    Compact(_timelines);
    _dirty = false;
  }
  // Index loops: handlers called from here may enable more components, which append.
  for (size_t i = 0; i < _animators.size(); ++i)
    if (Animator* a = _animators[i]) a->Step(dt);
  for (size_t i = 0; i < _aims.size(); ++i)
    if (AimIK* a = _aims[i]) a->Solve();
  for (size_t i = 0; i < _lookAts.size(); ++i)
    if (LookAtIK* l = _lookAts[i]) l->Solve();
  // An animator registered by a handler during this pass is reached too, although it has not
  // stepped this frame.
  for (size_t i = 0; i < _animators.size(); ++i)
    if (Animator* a = _animators[i]) a->DispatchNotifications();
  for (size_t i = 0; i < _ragdolls.size(); ++i)
    if (Ragdoll* r = _ragdolls[i]) r->AfterAnimation(dt);
  for (size_t i = 0; i < _timelines.size(); ++i)
    if (TimelinePlayer* t = _timelines[i]) t->Advance(dt);
}

}  // namespace df
