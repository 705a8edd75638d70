#pragma once
// The contract between the interface toolkit (which lays out and tessellates) and the
// renderer (which draws): screen-space triangles in pixels, origin bottom left, drawn
// last, in list order, with premultiplied-free straight alpha blending.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

namespace df {

// A CPU-side RGBA8 image the renderer uploads on first use and again whenever
// `revision` changes (font atlases grow, generated sprites are redrawn).
struct UiImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, row 0 at the top
  std::uint64_t revision = 0;
};

struct UiVertex {
  glm::vec2 position;  // pixels, origin bottom left
  glm::vec2 uv;        // 0..1 into the batch image; (0,0) is the top-left texel
  glm::vec4 color;     // multiplied with the texel
  // Non-zero alpha marks a two-layer texel (a ringed glyph, a layered sprite): its alpha is the
  // top layer's coverage, 1 - red the under layer's, and `color` is laid over this colour.
  glm::vec4 outline{0.0f};
};

struct UiBatch {
  const UiImage* image = nullptr;  // nullptr draws untextured (colour only)
  std::vector<UiVertex> vertices;  // triangles, three vertices each
  bool hasClip = false;
  glm::vec4 clipRect{0.0f};  // x, y, width, height in pixels when hasClip
};

struct UiDrawList {
  std::vector<UiBatch> batches;
  void Clear() { batches.clear(); }
};

}  // namespace df
