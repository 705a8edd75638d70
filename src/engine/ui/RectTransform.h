#pragma once
// Anchored layout of an interface object inside its parent's rectangle. Scale and the z
// rotation come from the object's Transform (so a banner turned with SetLocalEulerAngles
// turns on screen); the results of the last layout are kept for hit tests and game code.
#include "engine/core/ComponentType.h"
#include "engine/ui/RectPlacement.h"

namespace df {

class Button;
class CanvasGroup;
class Image;
class Joystick;
class PortraitLayout;
class Text;

class RectTransform : public Component, public RectPlacement {
  DF_COMPONENT(RectTransform)
 public:
  template <class V> void Fields(V& v) { PlacementFields(v); }

  // Offsets a UiAnimator applies on top of the data; neutral otherwise. Alpha multiplies
  // this object and everything under it, as a fader group would.
  float animAlpha = 1.0f;
  Vec2 animScale{1.0f};
  Vec2 animOffset{0.0f};
  float animRotation = 0.0f;
  void ResetAnimation() {
    animAlpha = 1.0f;
    animScale = Vec2(1.0f);
    animOffset = Vec2(0.0f);
    animRotation = 0.0f;
  }

  // Last layout: the rectangle in local canvas units and its map to screen pixels.
  bool laidOut() const { return _laidOut; }
  const UiRect& rect() const { return _rect; }
  const UiAffine& localToScreen() const { return _toScreen; }
  // Screen-space bounds (pixels, origin bottom left) and the pivot's screen position.
  UiRect ScreenRect() const;
  Vec2 ScreenPosition() const;
  // Moves the pivot to a screen position by changing anchoredPosition (for markers that
  // follow world points); uses the parent's last layout, also before its own first one.
  void SetScreenPosition(Vec2 pixels);
  // The layout fields with the animation offsets and the Transform's scale and z rotation.
  RectLayoutData LayoutData() const;

 private:
  friend class UiSystem;
  bool _laidOut = false;
  UiRect _rect;
  UiAffine _toScreen;
  UiRect _parentRect;
  UiAffine _parentToScreen;
  // The object's other interface parts as the layout last looked them up; good while no
  // component has joined or left the world since (and for this object only, not a clone).
  struct Siblings {
    std::uint64_t liveVersion = 0;
    const GameObject* owner = nullptr;
    Button* button = nullptr;
    PortraitLayout* portrait = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Joystick* joystick = nullptr;
  };
  Siblings _siblings;
};

}  // namespace df
