#pragma once
// The root of an interface tree: children are laid out in canvas units scaled to the screen
// from a reference resolution, and drawn after the world, lower sortingOrder first.
#include "engine/core/ComponentType.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiEnums.h"

namespace df {

class Canvas : public Component {
  DF_COMPONENT(Canvas)
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;
  int sortingOrder = 0;

  template <class V> void Fields(V& v) {
    v("scaleMode", scaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleFactor", scaleFactor);
    v("sortingOrder", sortingOrder);
  }

  CanvasScaleData ScaleData() const {
    return CanvasScaleData{scaleMode, referenceResolution, matchWidthOrHeight, scaleFactor};
  }
  // Pixels per canvas unit at the last layout.
  float scale() const { return _scale; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  float _scale = 1.0f;
  float _prefilledScale = 0.0f;  // the scale its labels' glyphs were rasterised at
  std::uint64_t _prefilledJoins = 0;  // the world's count of labels, images, sticks and animators joined then
};

}  // namespace df
