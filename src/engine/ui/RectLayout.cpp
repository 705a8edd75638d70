/*
 * Turns anchors, pivot and offsets into a rectangle with its transform, and a screen size into a
 * canvas scale, from the arguments alone.
 */
#include "engine/ui/RectLayout.h"

#include <cmath>

namespace df {

glm::vec2 AnchorReference(const RectLayoutData& d, const UiRect& parent) {
  glm::vec2 aMin = parent.min + d.anchorMin * parent.size;
  glm::vec2 aMax = parent.min + d.anchorMax * parent.size;
  return aMin + (aMax - aMin) * d.pivot;
}

RectLayoutResult LayoutRect(const RectLayoutData& d, const UiRect& parent) {
  glm::vec2 span = (d.anchorMax - d.anchorMin) * parent.size;
  glm::vec2 size = span + d.sizeDelta;
  glm::vec2 pivotPos = AnchorReference(d, parent) + d.anchoredPosition;
  RectLayoutResult r;
  r.rect.min = pivotPos - size * d.pivot;
  r.rect.size = size;
  // Read right to left: the pivot moves to the origin, scale then rotation apply there, and it
  // moves back, so the pivot stays put.
  r.localToParent = UiAffine::Translate(pivotPos) * UiAffine::Rotate(d.rotation) *
                    UiAffine::Scale(d.scale) * UiAffine::Translate(-pivotPos);
  return r;
}

float CanvasScale(const CanvasScaleData& d, glm::vec2 screen) {
  if (d.mode == CanvasScaleMode::ConstantPixelSize) return d.scaleFactor > 0.0f ? d.scaleFactor : 1.0f;
  if (d.referenceResolution.x <= 0.0f || d.referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
      screen.y <= 0.0f)
    return 1.0f;
  float m = glm::clamp(d.matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(screen.x / d.referenceResolution.x);
  float lh = std::log2(screen.y / d.referenceResolution.y);
  // Blending logarithms lets opposite ratios cancel: width ratio 2, height ratio 0.5 and m 0.5
  // give 1 + (-1 - 1) * 0.5 = 0, so scale 1.
  return std::exp2(lw + (lh - lw) * m);
}

}  // namespace df
