#pragma once
// Plays a timeline asset in game time: signals call named handlers on bound objects,
// activation tracks show objects inside their spans, animation tracks set parameters.
#include <string>
#include <vector>
#include "engine/anim/TimelineAsset.h"
#include "engine/core/Component.h"

namespace df {

struct TimelineBinding {
  std::string track;        // the track's binding name
  Ref<GameObject> object;
  template <class V> void Fields(V& v) {
    v("track", track);
    v("object", object);
  }
};

class TimelinePlayer : public Component {
  DF_COMPONENT(TimelinePlayer)
 public:
  std::string timeline;  // name under data/anim/timelines
  bool playOnAwake = false;
  std::vector<TimelineBinding> bindings;

  template <class V> void Fields(V& v) {
    v("timeline", timeline);
    v("playOnAwake", playOnAwake);
    v("bindings", bindings);
  }

  void SetAsset(const TimelineAsset* asset) { _asset = asset; }
  // Finds the named timeline in the animation library (read once per asset and shared);
  // Awake does it, and a level does it at load for players that wake later.
  void ResolveAsset();
  const TimelineAsset* asset() const { return _asset; }
  void Play();
  void Stop();
  bool isPlaying() const { return _playing; }
  float time() const { return _time; }
  // The animation system advances playing timelines each frame.
  void Advance(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  GameObject* Bound(const std::string& track) const;
  void Apply(float from, float to, bool includeFrom);

  const TimelineAsset* _asset = nullptr;
  bool _playing = false;
  bool _fresh = false;
  float _time = 0.0f;
  bool _registered = false;
};

}  // namespace df
