/*
 * Runs timed moves and turns by interpolating from the pose an object had when the tween was
 * added. Update advances the elapsed time, eases it into a 0 to 1 factor and writes the pose
 * through the Transform setters, then drops finished tweens and those with dead targets. Tweens on
 * one object do not replace each other; the one added later writes last.
 */
#include "engine/core/Tweens.h"

#include <algorithm>
#include <cmath>

namespace df {

float ApplyEase(Ease e, float t) {
  // Clamping makes an overshooting last step land on the end: 0.6 s into a 0.5 s tween gives 1.2,
  // taken as 1.
  t = math::Clamp01(t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutCubic: { const float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1.0f) / 2.0f;
  }
  return t;
}

TweenHandle Tweens::Add(Tween t) {
  // Ids start at 1, so a default handle with id 0 matches no tween.
  t.id = _next++;
  _tweens.push_back(t);
  return TweenHandle{t.id};
}

TweenHandle Tweens::Move(GameObject& go, const Vec3& to, float duration, bool local, Ease ease) {
  Tween t{0, Ref<GameObject>(&go), Kind::Move, local, ease, duration};
  t.fromPos = local ? go.transform().localPosition() : go.transform().position();
  t.toPos = to;
  return Add(t);
}

TweenHandle Tweens::Rotate(GameObject& go, const Quat& to, float duration, bool local, Ease ease) {
  Tween t{0, Ref<GameObject>(&go), Kind::Rotate, local, ease, duration};
  t.fromRot = local ? go.transform().localRotation() : go.transform().rotation();
  t.toRot = to;
  return Add(t);
}

void Tweens::Kill(TweenHandle h) {
  std::erase_if(_tweens, [&](const Tween& t) { return t.id == h.id; });
}

void Tweens::Kill(const GameObject& go) {
  std::erase_if(_tweens, [&](const Tween& t) { return t.target.id() == go.id(); });
}

bool Tweens::IsActive(TweenHandle h) const {
  return std::any_of(_tweens.begin(), _tweens.end(), [&](const Tween& t) { return t.id == h.id; });
}

void Tweens::Update(float deltaTime) {
  for (size_t i = 0; i < _tweens.size(); ++i) {
    Tween& t = _tweens[i];
    GameObject* go = t.target.Get();
    if (!go) continue;
    t.elapsed += deltaTime;
    // A duration of zero or less jumps to the target and ends in this same update.
    const float k = t.duration <= 0.0f ? 1.0f : ApplyEase(t.ease, t.elapsed / t.duration);
    Transform& tr = go->transform();
    if (t.kind == Kind::Move) {
      const Vec3 p = t.fromPos + (t.toPos - t.fromPos) * k;
      t.local ? tr.SetLocalPosition(p) : tr.SetPosition(p);
    } else {
      const Quat q = glm::slerp(t.fromRot, t.toRot, k);
      t.local ? tr.SetLocalRotation(q) : tr.SetRotation(q);
    }
  }
  std::erase_if(_tweens, [](const Tween& t) { return !t.target.Get() || t.elapsed >= t.duration; });
}

}  // namespace df
