/*
 * Carries a UiAnimPlayer's results onto interface objects. Calls that reach the player go through
 * Player(), which first binds the current controller. Tick advances time, hands out events and
 * then calls Apply, which undoes the RectTransform values written last time before writing the new
 * outputs. Enabling restarts the player and applies at once; disabling undoes what was written.
 */
#include "engine/ui/UiAnimator.h"

#include "engine/core/FieldsJson.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace df {

// Validation has to follow ReadRecord, since it checks the filled record as a whole; any fault
// text fails the load.
void FieldTraits<UiAnimController>::Read(UiAnimController& f, const Json& j, ReadContext& ctx) {
  ReadRecord(f, j, ctx);
  if (std::string fault = f.Validate(); !fault.empty()) ctx.Fail(fault);
}
DF_COMPONENT_IMPL(UiAnimator)

UiAnimPlayer& UiAnimator::Player() {
  // Bound lazily: copies made by instantiation get their controller after construction,
  // and code may swap it.
  if (_boundTo != controller.get()) {
    _boundTo = controller.get();
    _player.Bind(_boundTo);
    // The cached entries are keyed by track addresses inside the previous controller, so they
    // cannot outlive the switch.
    _tracks.clear();
    // -2 differs even from the -1 a player starts with, so the next Apply takes the state as new.
    _boundState = -2;
  }
  return _player;
}

void UiAnimator::SetTrigger(const std::string& name) { Player().SetTrigger(name); }
void UiAnimator::ResetTrigger(const std::string& name) { Player().ResetTrigger(name); }
void UiAnimator::SetInteger(const std::string& name, int value) { Player().SetInteger(name, value); }
void UiAnimator::SetBool(const std::string& name, bool value) { Player().SetBool(name, value); }
void UiAnimator::SetFloat(const std::string& name, float value) { Player().SetFloat(name, value); }
void UiAnimator::Play(const std::string& state) {
  Player().Play(state);
  Apply();
}
std::string_view UiAnimator::stateName() { return Player().stateName(); }

void UiAnimator::Prepare() {
  const std::size_t n = Player().MaxTracks();
  _tracks.reserve(n);
  _driven.reserve(n);
}

void UiAnimator::OnEnable() {
  UiRegistry<UiAnimator>::Add(this);
  Player().Restart();
  // Dropping the entries also forgets each lastActive, so activity tracks are applied again even
  // if the state index is unchanged.
  _tracks.clear();
  _boundState = Player().stateIndex();
  Apply();
}

void UiAnimator::OnDisable() {
  UiRegistry<UiAnimator>::Remove(this);
  ClearDriven();
}

void UiAnimator::ClearDriven() {
  for (auto& r : _driven)
    if (RectTransform* rt = r.Get()) rt->ResetAnimation();
  _driven.clear();
}

// Resolves a track's path once per state. A path that finds nothing is kept with an empty target,
// so the search is not repeated. The reference holds only until the next push_back.
UiAnimator::Bound& UiAnimator::BindTrack(const UiAnimTrack* track) {
  for (Bound& b : _tracks)
    if (b.track == track) return b;
  Bound b;
  b.track = track;
  if (track->target.empty() || track->target == ".") {
    b.target = Ref<GameObject>(&gameObject());
  } else if (Transform* t = transform().Find(track->target)) {
    b.target = Ref<GameObject>(&t->gameObject());
  }
  _tracks.push_back(b);
  return _tracks.back();
}

void UiAnimator::Tick(float dt) {
  UiAnimPlayer& p = Player();
  p.Update(dt, [this](const std::string& event) {
    if (event == "Deactivate") {
      gameObject().SetActive(false);
      return;
    }
    // By index: a handler may add components to this object.
    const auto& comps = gameObject().components();
    // The animator skips itself, so an event named like one of its own handlers does not come back
    // to it.
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() != this) comps[i]->CallHandler(event);
  });
  if (!isActiveAndEnabled()) return;  // an event hid the object
  Apply();
}

void UiAnimator::Apply() {
  UiAnimPlayer& p = Player();
  if (p.stateIndex() != _boundState) {
    _tracks.clear();  // tracks of the new state; activity flips apply afresh
    _boundState = p.stateIndex();
  }
  // Resetting first lets a property the new state does not drive return to rest, such as a scale
  // left at 0.
  ClearDriven();
  for (const UiAnimPlayer::Output& o : p.outputs()) {
    Bound& b = BindTrack(o.track);
    GameObject* go = b.target.Get();
    if (!go) continue;
    if (o.property == UiAnimProperty::Active) {
      // A value of 0.5 or more means active. lastActive starts at -1, so the first value is always
      // applied.
      int on = o.value >= 0.5f ? 1 : 0;
      if (on != b.lastActive) {
        b.lastActive = on;
        go->SetActive(on == 1);
      }
      continue;
    }
    // Fill is not recorded in _driven, so ClearDriven leaves the last amount in place.
    if (o.property == UiAnimProperty::Fill) {
      if (Image* img = go->GetComponent<Image>()) img->fillAmount = o.value;
      continue;
    }
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    switch (o.property) {
      case UiAnimProperty::Alpha: rt->animAlpha = o.value; break;
      case UiAnimProperty::Scale: rt->animScale = Vec2(o.value); break;
      case UiAnimProperty::ScaleX: rt->animScale.x = o.value; break;
      case UiAnimProperty::ScaleY: rt->animScale.y = o.value; break;
      case UiAnimProperty::PosX: rt->animOffset.x = o.value; break;
      case UiAnimProperty::PosY: rt->animOffset.y = o.value; break;
      case UiAnimProperty::Rotation: rt->animRotation = o.value; break;
      default: break;
    }
    // Several tracks may drive one RectTransform; it is listed once for the next reset.
    bool listed = false;
    for (auto& r : _driven) listed |= r.Get() == rt;
    if (!listed) _driven.push_back(Ref<RectTransform>(rt));
  }
}

}  // namespace df
