/*
 * Rasterises glyphs on demand into one RGBA image shared with pinned sprites, and answers metric
 * queries from the same font faces. Glyph looks in its cache first, then asks Place for a spot,
 * draws the coverage and stores the result. When no spot is left, Reset empties the atlas, puts
 * the pinned sprites back and glyphs are drawn afresh. Two counters report changes: the image
 * revision for new pixels, and the generation for moved glyphs or a changed height, after which
 * stored texture coordinates are stale.
 */
#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <stb_truetype.h>

namespace df {

struct FontAtlas::Face {
  // The stb font info points into these bytes, so they live beside it and must stay unchanged for
  // as long as it is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
};

namespace {

constexpr int kStartSize = 512;
// The height doubles from 512 up to this limit, while the width stays as it was.
constexpr int kMaxHeight = 4096;
// Gap left to the right of and below each placed rectangle, so filtering does not pick up a
// neighbour.
constexpr int kPad = 1;
constexpr int kPinPad = 2;  // clear texels around a pinned sprite, so filtering stays inside it

std::unique_ptr<std::vector<unsigned char>> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return nullptr;
  auto bytes = std::make_unique<std::vector<unsigned char>>(std::istreambuf_iterator<char>(f),
                                                            std::istreambuf_iterator<char>());
  return bytes;
}

// Packs the fields into separate bits: bold in bit 0, size from bit 1 (up to 512, so ten bits),
// code point from bit 12, ring from bit 40. Plain 'A' at 16 pixels is 65 * 4096 + 32 = 266272.
// Widening the size range needs the shifts moved too.
std::uint64_t GlyphKey(std::uint32_t cp, int px, bool bold, int ringQuarters) {
  return (static_cast<std::uint64_t>(ringQuarters) << 40) | (static_cast<std::uint64_t>(cp) << 12) |
         (static_cast<std::uint64_t>(px) << 1) | (bold ? 1u : 0u);
}

// Grows `fill` (w x h coverage) by `radius` pixels: each texel takes the strongest fill
// within reach, fading over the last pixel so the ring's rim stays smooth. Stored inverted
// (255 = no ring), so texels around the glyph, white like the rest of the atlas, read as no
// ring when filtering reaches past the bitmap.
void DilateCoverage(const std::vector<unsigned char>& fill, int w, int h, float radius, int pad,
                    std::vector<unsigned char>& ring) {
  // One pixel beyond the radius covers the fading rim. With radius 2 the reach is 3: a fill texel
  // at distance 2 counts fully, at 2.5 by half and at 3 not at all.
  const int W = w + 2 * pad, H = h + 2 * pad, reach = static_cast<int>(std::ceil(radius + 1.0f));
  ring.assign(static_cast<size_t>(W) * H, 255);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float best = 0.0f;
      for (int dy = -reach; dy <= reach; ++dy) {
        const int sy = y - pad + dy;
        if (sy < 0 || sy >= h) continue;
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x - pad + dx;
          if (sx < 0 || sx >= w) continue;
          const unsigned char c = fill[static_cast<size_t>(sy) * w + sx];
          if (c == 0) continue;
          // Measured from the texel's centre, so the rim lands `radius` outside the letter's edge.
          const float falloff = std::clamp(radius + 1.0f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
          best = std::max(best, c * falloff);
        }
      }
      ring[static_cast<size_t>(y) * W + x] = static_cast<unsigned char>(255 - std::lround(best));
    }
}

}  // namespace

// Reads one code point at i, which must be below size, and moves i past it. Malformed or cut-off
// input yields U+FFFD and moves one byte on, so a loop over the text ends and can pick up again at
// the next valid lead byte. The bytes E2 82 AC give 2, then 0x82, then 0x20AC, the euro sign.
std::uint32_t DecodeUtf8(const char* s, std::size_t size, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // The lead byte's high bits give the length; a stray continuation byte matches none of them and
  // gets 0.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > size) {
    ++i;
    return 0xFFFD;
  }
  std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += len;
  return cp;
}

FontAtlas::FontAtlas() { Reset(kStartSize, kStartSize); }
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, std::string* error) {
  auto load = [](const std::string& path, std::unique_ptr<Face>& face, std::string* error) {
    auto bytes = ReadFile(path);
    if (!bytes || bytes->empty()) {
      if (error) *error = path + ": cannot read font file";
      return false;
    }
    auto f = std::make_unique<Face>();
    // Moved into the face before stbtt_InitFont, which keeps the pointer it is given.
    f->data = std::move(*bytes);
    int offset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) {
      if (error) *error = path + ": not a TrueType font";
      return false;
    }
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    face = std::move(f);
    return true;
  };
  // Both faces go first, so when the regular font fails to load the atlas counts as not loaded.
  _regular.reset();
  _bold.reset();
  if (!load(regularPath, _regular, error)) return false;
  // A missing bold face is not fatal: bold text then uses the regular one.
  if (!boldPath.empty() && !load(boldPath, _bold, nullptr)) _bold.reset();
  // Drops glyphs drawn from the previous faces, whose keys would otherwise still match.
  Reset(kStartSize, kStartSize);
  return true;
}

bool FontAtlas::loaded() const { return _regular != nullptr; }

const FontAtlas::Face* FontAtlas::FaceFor(bool bold) const {
  return bold && _bold ? _bold.get() : _regular.get();
}

// Empties the atlas to transparent white and restarts the shelves. References handed out by Glyph
// become invalid here, and the raised generation tells holders of atlas positions to fetch them
// again.
void FontAtlas::Reset(int width, int height) {
  _glyphs.clear();
  // Forgotten together with the glyphs, or PrefillFigures would skip figures that are no longer in
  // the image.
  _prefilled.clear();
  _image.width = width;
  _image.height = height;
  _image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (size_t p = 0; p < _image.rgba.size(); p += 4) _image.rgba[p] = _image.rgba[p + 1] = _image.rgba[p + 2] = 255;
  ++_image.revision;
  ++_generation;
  _shelfX = _shelfY = _shelfH = 0;
  // Pinned sprites go back first, so they keep their place when glyphs start over.
  for (Pinned& p : _pinned) {
    if (Place(glm::ivec2(p.image.width, p.image.height) + kPinPad, p.pos)) {
      p.pos += kPinPad / 2;
      Blit(p.image, p.pos);
    }
  }
}

// Copies row by row because the two images differ in width. There is no bounds check: the
// rectangle must already have been reserved through Place.
void FontAtlas::Blit(const UiImage& src, glm::ivec2 pos) {
  for (int y = 0; y < src.height; ++y)
    std::memcpy(&_image.rgba[(static_cast<size_t>(pos.y + y) * _image.width + pos.x) * 4],
                &src.rgba[static_cast<size_t>(y) * src.width * 4], static_cast<size_t>(src.width) * 4);
  ++_image.revision;
}

// Returns the sprite's index, or -1 for a malformed image or a full atlas; unlike Glyph it does
// not start the atlas over to make room. A 16x16 sprite reserves 18x18 and sits one texel in.
int FontAtlas::Pin(const UiImage& src) {
  if (src.width <= 0 || src.height <= 0 || src.rgba.size() < static_cast<size_t>(src.width) * src.height * 4)
    return -1;
  glm::ivec2 pos;
  if (!Place(glm::ivec2(src.width, src.height) + kPinPad, pos)) return -1;
  pos += kPinPad / 2;
  Blit(src, pos);
  // Keeps a copy of the pixels, since Reset has to draw them again after wiping the image.
  _pinned.push_back(Pinned{src, pos});
  return static_cast<int>(_pinned.size()) - 1;
}

// Shelf packing: rectangles go left to right, and a new row opens below the tallest one when the
// width runs out. In a 512-wide atlas with 500 used, a glyph needing 13 starts a new row. Space is
// not reclaimed until Reset.
bool FontAtlas::Place(glm::ivec2 size, glm::ivec2& pos) {
  glm::ivec2 need = size + kPad;
  if (need.x > _image.width) return false;
  if (_shelfX + need.x > _image.width) {
    _shelfY += _shelfH;
    _shelfX = 0;
    _shelfH = 0;
  }
  while (_shelfY + need.y > _image.height) {
    if (_image.height * 2 > kMaxHeight) return false;
    // Grow downward: rows keep their pixel positions, only the uv scale changes.
    int oldSize = static_cast<int>(_image.rgba.size());
    _image.height *= 2;
    _image.rgba.resize(static_cast<size_t>(_image.width) * _image.height * 4, 0);
    for (size_t p = oldSize; p < _image.rgba.size(); p += 4)
      _image.rgba[p] = _image.rgba[p + 1] = _image.rgba[p + 2] = 255;
    ++_image.revision;
    // Texture coordinates worked out against the old height no longer match, although the pixels
    // did not move.
    ++_generation;
  }
  pos = glm::ivec2(_shelfX, _shelfY);
  _shelfX += need.x;
  _shelfH = std::max(_shelfH, need.y);
  return true;
}

// Rounds the ring to quarter pixels so that near-equal widths share a cache entry: 1.3 becomes 5
// quarters, or 1.25 pixels. The cap of 255 quarters is 63.75 pixels, and a non-finite width means
// no ring.
int FontAtlas::RingQuarters(float ringPixels) {
  return std::isfinite(ringPixels) ? static_cast<int>(std::clamp(std::lround(ringPixels * 4.0f), 0l, 255l)) : 0;
}

void FontAtlas::PrefillFigures(int pixelSize, bool bold, float ringPixels) {
  if (!FaceFor(bold)) return;
  // Without a bold face, bold text shares the regular entries instead of filling a second set.
  bold = bold && _bold;
  const auto key = static_cast<std::uint32_t>(RingQuarters(ringPixels)) << 11 |
                   static_cast<std::uint32_t>(std::clamp(pixelSize, 1, 512)) << 1 | (bold ? 1u : 0u);
  if (std::find(_prefilled.begin(), _prefilled.end(), key) != _prefilled.end()) return;
  // Recorded before drawing: if Glyph has to reset the atlas midway, this entry is cleared too and
  // the next call fills the figures again.
  _prefilled.push_back(key);
  for (const char c : std::string_view("0123456789+-.,:/%x "))
    Glyph(static_cast<unsigned char>(c), pixelSize, bold, ringPixels);
}

// The returned reference holds until the next Reset, which a later Glyph call may trigger, so copy
// the glyph if it must last longer.
const FontGlyph& FontAtlas::Glyph(std::uint32_t cp, int pixelSize, bool bold, float ringPixels) {
  static const FontGlyph kEmpty{};
  const Face* face = FaceFor(bold);
  if (!face) return kEmpty;
  bold = bold && _bold;
  int px = std::clamp(pixelSize, 1, 512);
  const int quarters = RingQuarters(ringPixels);
  std::uint64_t key = GlyphKey(cp, px, bold, quarters);
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

  float scale = face->Scale(px);
  // A character the font lacks gives index 0, the font's missing-glyph shape.
  int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&face->info, index, &adv, &lsb);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face->info, index, scale, scale, &x0, &y0, &x1, &y1);

  FontGlyph g;
  g.advance = adv * scale;
  const glm::ivec2 fillSize(std::max(0, x1 - x0), std::max(0, y1 - y0));
  // A ringed glyph is padded by the ring's reach on every side; the pen advance stays.
  const float ring = quarters * 0.25f;
  // The extra pixel leaves room for the fading rim. A 1.25-pixel ring pads by 3, so a 10x12 letter
  // takes 16x18. Blank glyphs such as the space get no padding.
  const int pad = quarters > 0 && fillSize.x > 0 && fillSize.y > 0 ? static_cast<int>(std::ceil(ring + 1.0f)) : 0;
  g.size = fillSize + 2 * pad;
  // Offset from the pen to the bitmap's bottom-left corner, with y up: a letter reaching 3 pixels
  // below the baseline has y1 = 3 and an offset of -3.
  g.offset = glm::vec2(static_cast<float>(x0 - pad), static_cast<float>(-y1 - pad));  // stb's y grows down
  if (g.size.x > 0 && g.size.y > 0) {
    glm::ivec2 pos;
    if (!Place(g.size, pos)) {
      // Full at the largest size: start over; callers see the generation change and
      // rebuild their text.
      Reset(_image.width, _image.height);
      // Too big even for a freshly reset atlas; the empty result is not cached.
      if (!Place(g.size, pos)) return kEmpty;
    }
    _scratch.assign(static_cast<size_t>(fillSize.x) * fillSize.y, 0);
    stbtt_MakeGlyphBitmap(&face->info, _scratch.data(), fillSize.x, fillSize.y, fillSize.x, scale, scale, index);
    if (pad > 0) DilateCoverage(_scratch, fillSize.x, fillSize.y, ring, pad, _ringScratch);
    for (int y = 0; y < g.size.y; ++y)
      for (int x = 0; x < g.size.x; ++x) {
        size_t dst = (static_cast<size_t>(pos.y + y) * _image.width + pos.x + x) * 4;
        const int fx = x - pad, fy = y - pad;
        const bool inFill = fx >= 0 && fy >= 0 && fx < fillSize.x && fy < fillSize.y;
        // Alpha holds the letter alone; the padding around it stays at 0.
        _image.rgba[dst + 3] = inFill ? _scratch[static_cast<size_t>(fy) * fillSize.x + fx] : 0;
        // Ringed glyphs keep the ring's coverage, inverted, in the colour channels (plain ones stay white).
        if (pad > 0)
          _image.rgba[dst] = _image.rgba[dst + 1] = _image.rgba[dst + 2] =
              _ringScratch[static_cast<size_t>(y) * g.size.x + x];
      }
    g.atlasPos = pos;
    ++_image.revision;
  }
  // Blank glyphs are cached as well, because their advance still moves the pen.
  return _glyphs.emplace(key, g).first->second;
}

// Font units scaled to pixels, with the size clamped as in Glyph so that spacing and bitmaps
// agree.
float FontAtlas::Kerning(std::uint32_t left, std::uint32_t right, int pixelSize, bool bold) const {
  const Face* face = FaceFor(bold);
  if (!face) return 0.0f;
  return stbtt_GetCodepointKernAdvance(&face->info, static_cast<int>(left), static_cast<int>(right)) *
         face->Scale(std::clamp(pixelSize, 1, 512));
}

FontLineMetrics FontAtlas::LineMetrics(int pixelSize, bool bold) const {
  const Face* face = FaceFor(bold);
  if (!face) return {};
  float s = face->Scale(std::clamp(pixelSize, 1, 512));
  FontLineMetrics m;
  m.ascent = face->ascent * s;
  m.descent = face->descent * s;
  // Descent is negative below the baseline, so subtracting it adds its depth: 800, -200 and a gap
  // of 90 make 1090 units.
  m.lineHeight = (face->ascent - face->descent + face->lineGap) * s;
  return m;
}

}  // namespace df
