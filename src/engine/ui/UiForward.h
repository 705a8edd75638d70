#pragma once
// The interface widgets by name only, for headers that just hold references to them.
namespace df {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class UiAnimator;
}  // namespace df
