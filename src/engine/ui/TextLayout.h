#pragma once
// Lines, wrapping and alignment of parsed rich text into glyph quads from a FontAtlas.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>
#include "engine/ui/FontAtlas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiRect.h"

namespace df {

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextLayoutSettings {
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;           // break lines at spaces (inside long words if need be)
  float lineSpacing = 1.0f;
  float pixelScale = 1.0f;    // screen pixels per canvas unit: glyphs are rasterised at that size
  float ringWidth = 0.0f;     // canvas units of outline baked around each glyph (0: plain glyphs)
};

struct TextGlyphQuad {
  glm::vec2 min{0.0f}, max{0.0f};  // canvas units, in the label's local space
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // uvMin at the top-left of the bitmap
  glm::vec4 color{1.0f};
};

class TextLayouter {
 public:
  struct Line {
    std::uint32_t begin = 0, end = 0;  // item range
    float width = 0.0f, ascent = 0.0f, height = 0.0f;
  };

  // Appends the quads of `text` laid out in `rect` to `out` (cleared first). Scratch
  // buffers live in the layouter so repeated layouts do not allocate.
  void Layout(FontAtlas& font, const RichText& text, const UiRect& rect, const TextLayoutSettings& s,
              std::vector<TextGlyphQuad>& out);
  // Room for a usual label in the scratch buffers and `out`, so a line that grows by a figure
  // or two later does not reallocate.
  void Reserve(std::vector<TextGlyphQuad>& out);

  const std::vector<Line>& lines() const { return _lines; }
  glm::vec2 size() const { return _size; }  // extent of the laid-out text, canvas units

 private:
  struct Item {
    std::uint32_t cp = 0;
    std::uint32_t run = 0;
    int px = 0;
    float advance = 0.0f;  // canvas units, with kerning against the previous item
    FontGlyph glyph;
  };
  std::vector<Item> _items;
  std::vector<Line> _lines;
  glm::vec2 _size{0.0f};
};

}  // namespace df
