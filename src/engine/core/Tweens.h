#pragma once
// Moves and turns transforms over a time, in game time. A tween whose object dies simply
// ends; Kill cancels one early.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace df {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine };
float ApplyEase(Ease e, float t);

struct TweenHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Tweens {
 public:
  // Room for a fight's worth of tweens, so starting one in play does not allocate.
  Tweens() { _tweens.reserve(256); }
  TweenHandle Move(GameObject& go, const Vec3& to, float duration, bool local = false, Ease ease = Ease::OutQuad);
  TweenHandle Rotate(GameObject& go, const Quat& to, float duration, bool local = false, Ease ease = Ease::OutQuad);
  void Kill(TweenHandle h);
  // Every tween on the object.
  void Kill(const GameObject& go);
  bool IsActive(TweenHandle h) const;
  void Update(float deltaTime);
  size_t activeCount() const { return _tweens.size(); }

 private:
  enum class Kind { Move, Rotate };
  struct Tween {
    std::uint64_t id;
    Ref<GameObject> target;
    Kind kind;
    bool local;
    Ease ease;
    float duration;
    float elapsed = 0.0f;
    Vec3 fromPos{0.0f}, toPos{0.0f};
    Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
  };
  TweenHandle Add(Tween t);
  std::vector<Tween> _tweens;
  std::uint64_t _next = 1;
};

}  // namespace df
