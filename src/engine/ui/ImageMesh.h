#pragma once
// Tessellation of interface pictures: simple, nine-sliced and filled (horizontal, vertical,
// radial), mapped through the element's transform into screen pixels. A simple picture of a
// disc or a ring covers only the octagonal band its texels show in.
#include <cstdint>
#include <glm/glm.hpp>
#include "engine/ui/UiDrawListBuilder.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSprite.h"

namespace df {

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
// 2 top, 3 left.
using FillOrigin = int;

struct ImageMeshData {
  const UiSprite* sprite = nullptr;  // nullptr draws a plain colour
  glm::vec4 color{1.0f};
  // For a layered sprite: the colour of the layer under it, whose coverage the sprite keeps
  // inverted in red (transparent: a plain picture).
  glm::vec4 under{0.0f};
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float canvasScale = 1.0f;  // pixels per canvas unit, for sliced borders
};

// `rect` is in the element's local space; `toScreen` maps it to pixels.
void BuildImageMesh(const ImageMeshData& d, const UiRect& rect, const UiAffine& toScreen,
                    UiDrawListBuilder& out);

// The polygon of a radial fill in the unit square [-1,1]^2, as a fan around the centre:
// writes up to 6 boundary points and returns their count (0 when nothing is filled).
int RadialFillPoints(float fillAmount, FillOrigin origin, bool clockwise, glm::vec2 (&points)[6]);

}  // namespace df
