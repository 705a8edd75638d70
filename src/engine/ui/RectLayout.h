#pragma once
// Anchored rectangle layout and canvas scaling, the math under RectTransform and Canvas.
#include <glm/glm.hpp>
#include "engine/ui/UiRect.h"

namespace df {

// The layout fields of one element, relative to its parent's rectangle.
struct RectLayoutData {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};  // pivot offset from the anchors' reference point
  glm::vec2 sizeDelta{100.0f};       // size minus the anchors' span
  glm::vec2 scale{1.0f};
  float rotation = 0.0f;             // degrees about the pivot
};

struct RectLayoutResult {
  UiRect rect;           // in the parent's local space, before scale and rotation
  UiAffine localToParent;  // maps local points (same space as rect) into the parent
};

// Lays out one element inside a parent rectangle (in the parent's local space).
RectLayoutResult LayoutRect(const RectLayoutData& d, const UiRect& parent);

// Anchor reference point the anchoredPosition is measured from.
glm::vec2 AnchorReference(const RectLayoutData& d, const UiRect& parent);

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

struct CanvasScaleData {
  CanvasScaleMode mode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.0f;  // 0 follows the width, 1 the height
  float scaleFactor = 1.0f;         // for ConstantPixelSize
};

// Pixels per canvas unit for a screen size (geometric blend of the width and height ratios).
float CanvasScale(const CanvasScaleData& d, glm::vec2 screen);

}  // namespace df
