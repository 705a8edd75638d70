#pragma once
// Plays a UiAnimController on an interface object: panel fades, scale pulses and slides by
// named triggers ("Out", "Scale", "NO"...), all in data. Tracks drive the RectTransform
// animation offsets, an Image's fill or an object's activity, on this object or children
// by path. It restarts from its default state whenever its object is shown again.
// A closing panel, in data (a controller may also be a path into assets/):
//   { "component": "UiAnimator", "controller": { "defaultState": "In",
//     "states": [ { "name": "In", "next": "Idle", "tracks": [ { "property": "alpha",
//                     "keys": [ { "time": 0, "value": 0 }, { "time": 0.2, "value": 1 } ] } ] },
//                 { "name": "Idle" },
//                 { "name": "Out", "tracks": [ { "property": "scale", "smooth": true,
//                     "keys": [ { "time": 0, "value": 1 }, { "time": 0.2, "value": 0 } ] } ],
//                   "events": [ { "time": 0.2, "name": "Deactivate" } ] } ],
//     "transitions": [ { "from": "*", "to": "Out", "trigger": "Out" } ] } }
#include <string>
#include <vector>
#include "engine/core/ComponentType.h"
#include "engine/core/Resources.h"
#include "engine/ui/UiAnimation.h"

namespace df {

// A controller read from data is checked whole, so a transition to a state that does not
// exist fails the load instead of doing nothing in play.
template <> struct FieldTraits<UiAnimController> {
  static constexpr const char* kKind = "record";
  static void Read(UiAnimController& f, const Json& j, ReadContext& ctx);
  static void Write(const UiAnimController& f, Json& out) { WriteRecord(f, out); }
  static void Copy(UiAnimController& d, const UiAnimController& s, CloneContext& ctx) {
    FieldCopier copier(&d, &s, ctx);
    d.Fields(static_cast<FieldVisitor&>(copier));
  }
};

class RectTransform;

class UiAnimator : public Component {
  DF_COMPONENT(UiAnimator)
 public:
  // Inline, or shared by path ("UI/PanelFade" in assets/); copies share it.
  AssetRef<UiAnimController> controller;
  bool unscaledTime = true;  // panels keep animating while the game is paused

  template <class V> void Fields(V& v) {
    v("controller", controller);
    v("unscaledTime", unscaledTime);
  }
  template <class V> void Handlers(V& v) {
    v("SetTrigger", &UiAnimator::SetTrigger);
    v("ResetTrigger", &UiAnimator::ResetTrigger);
    v("Play", &UiAnimator::Play);
  }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  void Play(const std::string& state);
  std::string_view stateName();

  void OnEnable() override;
  void OnDisable() override;

  // Advances and applies; the interface system calls it once per frame before layout.
  void Tick(float dt);
  // Binds the controller and makes the room its tracks need; the interface system does it
  // for hidden animators when their canvas is first laid out, so showing one allocates nothing.
  void Prepare();

 private:
  struct Bound {
    const UiAnimTrack* track = nullptr;
    Ref<GameObject> target;
    int lastActive = -1;  // activity is set only when the track's value flips
  };
  UiAnimPlayer& Player();
  void Apply();
  void ClearDriven();
  Bound& BindTrack(const UiAnimTrack* track);

  UiAnimPlayer _player;
  const UiAnimController* _boundTo = nullptr;
  int _boundState = -2;
  std::vector<Bound> _tracks;
  std::vector<Ref<RectTransform>> _driven;  // offsets written last frame, reset before writing
};

}  // namespace df
