#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace df {
DF_COMPONENT_IMPL(RectTransform)

RectLayoutData RectTransform::LayoutData() const {
  RectLayoutData d;
  d.anchorMin = anchorMin;
  d.anchorMax = anchorMax;
  d.pivot = pivot;
  d.anchoredPosition = anchoredPosition + animOffset;
  d.sizeDelta = sizeDelta;
  const Transform& t = transform();
  d.scale = Vec2(t.localScale().x, t.localScale().y) * animScale;
  d.rotation = t.localEulerAngles().z + animRotation;
  return d;
}

UiRect RectTransform::ScreenRect() const {
  Vec2 c[4] = {_rect.min, {_rect.max().x, _rect.min.y}, _rect.max(), {_rect.min.x, _rect.max().y}};
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 p : c) {
    Vec2 s = _toScreen.Apply(p);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return UiRect{lo, hi - lo};
}

Vec2 RectTransform::ScreenPosition() const { return _toScreen.Apply(_rect.min + _rect.size * pivot); }

void RectTransform::SetScreenPosition(Vec2 pixels) {
  if (std::abs(_parentToScreen.Determinant()) < 1e-12f) return;
  Vec2 local = _parentToScreen.Inverse().Apply(pixels);
  RectLayoutData d;
  d.anchorMin = anchorMin;
  d.anchorMax = anchorMax;
  d.pivot = pivot;
  anchoredPosition = local - AnchorReference(d, _parentRect) - animOffset;
}

}  // namespace df
