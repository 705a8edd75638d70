/*
 * Turns styled runs into positioned glyph quads in four passes: shape code points into items,
 * split the items into lines, measure the lines, then place them. Glyphs are requested in screen
 * pixels, while widths and positions are kept in canvas units, so font measures are divided by the
 * scale. Nothing is clipped: text too tall for the rectangle runs past it. Without a loaded font
 * the result is empty.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace df {

void TextLayouter::Reserve(std::vector<TextGlyphQuad>& out) {
  constexpr std::size_t kUsualGlyphs = 64, kUsualLines = 4;
  if (_items.capacity() < kUsualGlyphs) _items.reserve(kUsualGlyphs);
  if (_lines.capacity() < kUsualLines) _lines.reserve(kUsualLines);
  if (out.capacity() < kUsualGlyphs) out.reserve(kUsualGlyphs);
}

void TextLayouter::Layout(FontAtlas& font, const RichText& text, const UiRect& rect,
                          const TextLayoutSettings& s, std::vector<TextGlyphQuad>& out) {
  out.clear();
  _items.clear();
  _lines.clear();
  Reserve(out);
  _size = glm::vec2(0.0f);
  if (!font.loaded()) return;
  float scale = s.pixelScale > 0.0f ? s.pixelScale : 1.0f;
  const float ringPixels = s.ringWidth > 0.0f ? s.ringWidth * scale : 0.0f;

  // 1. Shape: one item per code point, advances in canvas units.
  for (std::uint32_t r = 0; r < text.runs.size(); ++r) {
    const RichTextRun& run = text.runs[r];
    // A size of 24 at scale 1.5 asks for 36-pixel glyphs. The minimum of 1 also lets a later pass
    // use 0 to mean an empty line.
    int px = std::max(1, static_cast<int>(std::lround(run.style.size * scale)));
    font.PrefillFigures(px, run.style.bold, ringPixels);
    std::size_t i = run.begin;
    std::uint32_t prev = 0;
    while (i < run.end) {
      std::uint32_t cp = DecodeUtf8(text.text.data(), run.end, i);
      Item it;
      it.cp = cp;
      it.run = r;
      it.px = px;
      if (cp != '\n') {
        it.glyph = font.Glyph(cp, px, run.style.bold, ringPixels);
        float kern = prev ? font.Kerning(prev, cp, px, run.style.bold) : 0.0f;
        it.advance = (it.glyph.advance + kern) / scale;
      }
      // `prev` survives a change of run, so kerning also applies across a style change, at the new
      // run's size; a newline resets it.
      prev = cp == '\n' ? 0 : cp;
      _items.push_back(it);
    }
  }

  // 2. Break lines at newlines, and at spaces (or inside a word that alone is too wide)
  // when wrapping.
  const auto n = static_cast<std::uint32_t>(_items.size());
  std::uint32_t start = 0;
  // Using <= gives empty text one line, and text ending in a newline a last empty line.
  while (start <= n) {
    float x = 0.0f;
    std::uint32_t i = start, lastSpace = UINT32_MAX, end = n, next = n + 1;
    for (; i < n; ++i) {
      const Item& it = _items[i];
      if (it.cp == '\n') {
        end = i;
        next = i + 1;
        break;
      }
      // i > start keeps at least one item on a line, so a very narrow rectangle cannot stall the
      // loop. Spaces may hang over the edge. With advances of 10 and width 35, "ab cd" breaks at c
      // and drops the space.
      if (s.wrap && i > start && it.cp != ' ' && x + it.advance > rect.size.x + 1e-3f) {
        if (lastSpace != UINT32_MAX) {
          end = lastSpace;
          next = lastSpace + 1;
        } else {
          end = i;
          next = i;
        }
        break;
      }
      if (it.cp == ' ') lastSpace = i;
      x += it.advance;
    }
    Line line;
    line.begin = start;
    line.end = end;
    _lines.push_back(line);
    if (next > n) break;
    start = next;
  }

  // 3. Line metrics: the largest size on the line sets its height; trailing spaces do not
  // count toward its width.
  float total = 0.0f;
  for (Line& line : _lines) {
    int maxPx = 0;
    bool bold = false;
    for (std::uint32_t i = line.begin; i < line.end; ++i)
      if (_items[i].px > maxPx) maxPx = _items[i].px, bold = text.runs[_items[i].run].style.bold;
    if (maxPx == 0) {  // empty line: the size of the text around it
      // Takes the newline that ends the empty line, or the last item when the line lies at the end
      // of the text.
      std::uint32_t k = std::min(line.begin, n ? n - 1 : 0);
      maxPx = n ? _items[k].px : std::max(1, static_cast<int>(std::lround(14.0f * scale)));
    }
    FontLineMetrics m = font.LineMetrics(maxPx, bold);
    line.ascent = m.ascent / scale;
    line.height = m.lineHeight / scale * s.lineSpacing;
    std::uint32_t e = line.end;
    while (e > line.begin && _items[e - 1].cp == ' ') --e;
    for (std::uint32_t i = line.begin; i < e; ++i) line.width += _items[i].advance;
    total += line.height;
    _size.x = std::max(_size.x, line.width);
  }
  _size.y = total;

  // 4. Place.
  int a = static_cast<int>(s.alignment);
  // Relies on the enum listing three columns per row: MiddleRight is 5, so column 2, row 1.
  int col = a % 3, row = a / 3;
  float top = row == 0 ? rect.max().y : row == 1 ? rect.center().y + total * 0.5f : rect.min.y + total;
  // Read after shaping, since requesting glyphs can grow the atlas and change the UV scale.
  glm::vec2 atlasSize(font.image().width, font.image().height);
  for (const Line& line : _lines) {
    float x = col == 0 ? rect.min.x : col == 1 ? rect.center().x - line.width * 0.5f : rect.max().x - line.width;
    float baseline = top - line.ascent;
    for (std::uint32_t i = line.begin; i < line.end; ++i) {
      const Item& it = _items[i];
      if (it.glyph.size.x > 0 && it.glyph.size.y > 0) {
        TextGlyphQuad q;
        q.min = glm::vec2(x, baseline) + it.glyph.offset / scale;
        q.max = q.min + glm::vec2(it.glyph.size) / scale;
        q.uvMin = glm::vec2(it.glyph.atlasPos) / atlasSize;
        q.uvMax = glm::vec2(it.glyph.atlasPos + it.glyph.size) / atlasSize;
        q.color = text.runs[it.run].style.color;
        out.push_back(q);
      }
      // Items without a bitmap add no quad but still move the pen.
      x += it.advance;
    }
    top -= line.height;
  }
}

}  // namespace df
