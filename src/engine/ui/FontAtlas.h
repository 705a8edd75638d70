#pragma once
// Glyphs rasterised on demand with stb_truetype into one RGBA8 UiImage (white, coverage in
// alpha; ringed glyphs keep their ring's coverage, inverted, in the colour channels), shelf-packed. Small sprites can be pinned into the same image so pictures and
// labels share one batch. The atlas doubles in height when full; every change of layout
// bumps generation(), so anything tessellated before the change can be rebuilt.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <glm/glm.hpp>
#include "engine/render/UiDrawList.h"

namespace df {

struct FontGlyph {
  glm::ivec2 atlasPos{0};   // top-left pixel in the atlas
  glm::ivec2 size{0};       // bitmap pixels (0 for blanks)
  glm::vec2 offset{0.0f};   // bitmap's bottom-left from the pen on the baseline, pixels, y up
  float advance = 0.0f;     // pixels
};

struct FontLineMetrics {
  float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;  // pixels; descent is negative
};

class FontAtlas {
 public:
  static constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads the regular face (required) and the bold face (optional: bold falls back to
  // regular). Returns false with `error` naming the file on failure.
  bool Load(const std::string& regularPath, const std::string& boldPath, std::string* error = nullptr);
  bool loaded() const;

  // The glyph of `codepoint` at `pixelSize` (rounded, 1..512); a codepoint the font lacks
  // draws as the font's missing-glyph box. With `ringPixels` > 0 (kept to quarter pixels, up
  // to 63.75) the bitmap is padded and carries a ring that wide around the letter: fill
  // coverage in alpha, 255 minus the ring's coverage in red/green/blue (so the white around
  // every bitmap reads as no ring), and an outlined letter is one quad.
  const FontGlyph& Glyph(std::uint32_t codepoint, int pixelSize, bool bold, float ringPixels = 0.0f);
  // Rasterises the figures and the signs numbers are written with at `pixelSize`, once per
  // size: a counter that changes mid-fight then finds every glyph it can show already placed.
  void PrefillFigures(int pixelSize, bool bold, float ringPixels = 0.0f);
  float Kerning(std::uint32_t left, std::uint32_t right, int pixelSize, bool bold) const;
  FontLineMetrics LineMetrics(int pixelSize, bool bold) const;

  // Copies `src` into the atlas for the atlas's whole life (it is placed again whenever the
  // atlas starts over); -1 when it is too wide or the atlas is full.
  int Pin(const UiImage& src);
  glm::ivec2 PinnedPos(int id) const { return _pinned[id].pos; }
  glm::ivec2 PinnedSize(int id) const { return {_pinned[id].image.width, _pinned[id].image.height}; }

  const UiImage& image() const { return _image; }
  // The atlas image as a sprite image; it does not own the atlas.
  std::shared_ptr<UiImage> SharedImage() { return std::shared_ptr<UiImage>(std::shared_ptr<void>(), &_image); }
  std::uint64_t generation() const { return _generation; }
  glm::vec2 UvOf(glm::ivec2 pixel) const {
    return glm::vec2(pixel) / glm::vec2(_image.width, _image.height);
  }

 private:
  struct Face;
  const Face* FaceFor(bool bold) const;
  bool Place(glm::ivec2 size, glm::ivec2& pos);
  void Reset(int width, int height);
  void Blit(const UiImage& src, glm::ivec2 pos);

  struct Pinned {
    UiImage image;
    glm::ivec2 pos{0};
  };
  std::vector<Pinned> _pinned;
  std::unique_ptr<Face> _regular, _bold;
  std::unordered_map<std::uint64_t, FontGlyph> _glyphs;
  UiImage _image;
  std::uint64_t _generation = 0;
  int _shelfX = 0, _shelfY = 0, _shelfH = 0;
  static int RingQuarters(float ringPixels);
  std::vector<std::uint8_t> _scratch, _ringScratch;
  std::vector<std::uint32_t> _prefilled;  // sizes (and bold bit) whose figures are placed
};

// Decodes one UTF-8 code point at s[i], advancing i; malformed bytes read as U+FFFD.
std::uint32_t DecodeUtf8(const char* s, std::size_t size, std::size_t& i);

}  // namespace df
