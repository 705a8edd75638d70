#pragma once
// A region of a UiImage drawn as an interface picture, with an optional nine-slice border.
#include <memory>
#include <glm/glm.hpp>
#include "engine/render/UiDrawList.h"

namespace df {

struct UiSprite {
  std::shared_ptr<UiImage> image;
  glm::vec2 uvMin{0.0f};  // top-left of the region, 0..1 (v grows downward, as the image rows)
  glm::vec2 uvMax{1.0f};  // bottom-right
  glm::vec4 border{0.0f}; // nine-slice insets in image pixels: left, bottom, right, top
  float pixelsPerUnit = 1.0f;  // image pixels per canvas unit, for sliced borders
  // Inner and outer radius, in half-extents of the region from its centre (1 reaches the
  // middle of an edge), between which filtering can show any texel: a disc or a ring draws as
  // that band instead of its whole square, and the rasteriser blends fewer pixels. The default
  // claims the whole square.
  glm::vec2 visibleRadii{0.0f, 2.0f};

  glm::vec2 PixelSize() const {
    if (!image) return glm::vec2(0.0f);
    return (uvMax - uvMin) * glm::vec2(image->width, image->height);
  }
  // uv of a point given as fractions of the region, y up (0 = bottom).
  glm::vec2 Uv(glm::vec2 f) const {
    return glm::vec2(uvMin.x + f.x * (uvMax.x - uvMin.x), uvMax.y + f.y * (uvMin.y - uvMax.y));
  }
};

// The band of `sprite`'s region whose texels show, widened by the one texel bilinear filtering
// reaches. A texel shows with any alpha, or for a layered sprite (an under-layer's coverage
// kept inverted in red) with red below 255.
glm::vec2 MeasureVisibleRadii(const UiSprite& sprite, bool layered = false);

}  // namespace df
