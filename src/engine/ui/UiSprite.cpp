/*
 * Scans a sprite region's texels to find the nearest and farthest distance from its centre at
 * which something can show.
 */
#include "engine/ui/UiSprite.h"

#include <algorithm>
#include <cmath>

namespace df {

glm::vec2 MeasureVisibleRadii(const UiSprite& sprite, bool layered) {
  const UiImage* img = sprite.image.get();
  // With no pixels to measure, claim the whole square: 2 lies beyond the corner distance of about
  // 1.41.
  if (!img || img->width <= 0 || img->height <= 0) return {0.0f, 2.0f};
  const glm::ivec2 size(img->width, img->height);
  const glm::ivec2 x0 = glm::clamp(glm::ivec2(glm::floor(sprite.uvMin * glm::vec2(size))), glm::ivec2(0), size);
  const glm::ivec2 x1 = glm::clamp(glm::ivec2(glm::ceil(sprite.uvMax * glm::vec2(size))), glm::ivec2(0), size);
  const glm::ivec2 n = x1 - x0;
  if (n.x <= 0 || n.y <= 0) return {0.0f, 2.0f};
  // One texel in half-extents; a sample takes texels up to one texel away from it.
  const glm::vec2 reach(2.0f / float(n.x), 2.0f / float(n.y));
  float inner = 2.0f, outer = 0.0f;
  for (int y = 0; y < n.y; ++y)
    for (int x = 0; x < n.x; ++x) {
      const std::uint8_t* texel = &img->rgba[(std::size_t(x0.y + y) * std::size_t(size.x) + std::size_t(x0.x + x)) * 4];
      if (texel[3] == 0 && !(layered && texel[0] < 255)) continue;
      // Distance from the centre per axis: with 4 texels, reach is 0.5 and the first centre lies
      // at 0.75, so filtering spans 0.25 to 1.25.
      const glm::vec2 c = glm::abs((glm::vec2(x, y) + 0.5f) * reach - 1.0f);
      outer = std::max(outer, glm::length(c + reach));
      inner = std::min(inner, glm::length(glm::max(c - reach, glm::vec2(0.0f))));
    }
  if (outer <= 0.0f) return {0.0f, 0.0f};  // nothing shows
  return {inner, outer};
}

}  // namespace df
