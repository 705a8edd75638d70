/*
 * Moves a playhead along a timeline asset and applies what each step reaches to the bound objects.
 * Play only resets the clock and has no effect until ResolveAsset or SetAsset has supplied an
 * asset; tracks are first applied by the next Advance. Advance stores the new time before it calls
 * Apply, because a signal handler run there may call Play or Stop on this same player.
 */
#include "engine/anim/TimelinePlayer.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"

namespace df {

DF_COMPONENT_IMPL(TimelinePlayer)

void TimelinePlayer::ResolveAsset() {
  if (!_asset && !timeline.empty())
    if (AnimationLibrary* lib = AnimationLibrary::Current()) _asset = &lib->Timeline(timeline);
}

void TimelinePlayer::Awake() {
  ResolveAsset();
  if (playOnAwake) Play();
}

void TimelinePlayer::OnEnable() {
  if (AnimationSystem* s = AnimationSystem::Current()) {
    s->Register(*this);
    _registered = true;
  }
}

void TimelinePlayer::OnDisable() {
  if (_registered)
    if (AnimationSystem* s = AnimationSystem::Current()) s->Unregister(*this);
  _registered = false;
}

void TimelinePlayer::Play() {
  if (!_asset) return;
  _playing = true;
  _fresh = true;
  _time = 0.0f;
}

void TimelinePlayer::Stop() {
  _playing = false;
  _time = 0.0f;
}

GameObject* TimelinePlayer::Bound(const std::string& track) const {
  for (const TimelineBinding& b : bindings)
    if (b.track == track) return b.object.Get();
  return nullptr;
}

void TimelinePlayer::Apply(float from, float to, bool includeFrom) {
  // A step leaves out its start and includes its end, so a key on a boundary fires once: with
  // steps 0 to 0.5 and 0.5 to 1, a key at 0.5 belongs to the first. The first step after Play
  // includes its start too, or a key at 0 would be skipped.
  auto due = [&](float t) { return (includeFrom ? t >= from : t > from) && t <= to; };
  for (const TimelineTrack& tr : _asset->tracks) {
    GameObject* go = Bound(tr.binding);
    if (!go) continue;
    switch (tr.kind) {
      case TimelineTrack::Kind::Signal:
        for (const TimelineSignal& s : tr.signals)
          if (due(s.time)) go->SendMessage(s.handler, s.arg);
        break;
      case TimelineTrack::Kind::Activation: {
        bool on = false;
        for (const TimelineActivation& a : tr.activations)
          if (to >= a.start && to < a.end) on = true;
        if (go->activeSelf() != on) go->SetActive(on);
        break;
      }
      case TimelineTrack::Kind::Animation: {
        Animator* anim = go->GetComponentInChildren<Animator>();
        if (!anim) break;
        for (const TimelineAnimKey& k : tr.animKeys) {
          if (!due(k.time)) continue;
          if (!k.trigger.empty()) anim->SetTrigger(k.trigger);
          else anim->SetBool(k.boolName, k.value);
        }
        break;
      }
    }
  }
}

void TimelinePlayer::Advance(float dt) {
  if (!_playing || !_asset) return;
  float from = _time;
  float to = std::min(_time + dt, _asset->length);
  bool includeFrom = _fresh;
  // Cleared before Apply, so finding it set again afterwards means a handler called Play.
  _fresh = false;
  _time = to;
  Apply(from, to, includeFrom);
  // A handler may have stopped or restarted the timeline.
  if (_playing && !_fresh && _time >= _asset->length) {
    for (const TimelineTrack& tr : _asset->tracks)
      if (tr.kind == TimelineTrack::Kind::Activation)
        if (GameObject* go = Bound(tr.binding)) go->SetActive(false);
    _playing = false;
  }
}

}  // namespace df
