/*
 * Gathers the layout inputs from placement, Transform and animation, and converts between the last
 * layout's local space and screen pixels in both directions.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace df {
DF_COMPONENT_IMPL(RectTransform)

RectLayoutData RectTransform::LayoutData() const {
  RectLayoutData d;
  PlaceInto(d, animOffset);
  const Transform& t = transform();
  d.scale = Vec2(t.localScale().x, t.localScale().y) * animScale;
  d.rotation = t.localEulerAngles().z + animRotation;
  return d;
}

UiRect RectTransform::ScreenRect() const {
  // Rotation can make any corner the extreme one, so all four are mapped and the result is the
  // axis-aligned box around them.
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
  UiAffine parentToScreen = _parentToScreen;
  UiRect parentRect = _parentRect;
  // Not laid out yet (a marker shown this frame): its parent's layout places it all the same.
  if (!_laidOut) {
    const Transform* parent = transform().parent();
    const RectTransform* p = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (p && p->_laidOut) {
      parentToScreen = p->_toScreen;
      parentRect = p->_rect;
    }
  }
  // A parent flattened to zero scale has no inverse, so anchoredPosition keeps its old value.
  if (std::abs(parentToScreen.Determinant()) < 1e-12f) return;
  Vec2 local = parentToScreen.Inverse().Apply(pixels);
  RectLayoutData d;
  d.anchorMin = anchorMin;
  d.anchorMax = anchorMax;
  d.pivot = pivot;
  // Solves LayoutRect's pivot position for anchoredPosition; animOffset comes off because
  // LayoutData adds it back. The stored rectangle and ScreenPosition stay unchanged here.
  anchoredPosition = local - AnchorReference(d, parentRect) - animOffset;
}

}  // namespace df
