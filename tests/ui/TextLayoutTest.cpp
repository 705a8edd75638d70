#include <gtest/gtest.h>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/TextLayout.h"

using namespace df;

namespace {

class Text : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font = new FontAtlas();
    std::string err;
    ASSERT_TRUE(font->Load(FontAtlas::kDefaultRegular, FontAtlas::kDefaultBold, &err)) << err;
  }
  static void TearDownTestSuite() { delete font; }
  std::vector<TextGlyphQuad> Lay(const std::string& s, UiRect rect, TextLayoutSettings set = {}) {
    RichTextStyle base;
    base.size = 20.0f;
    ParseRichText(s, base, true, rich);
    std::vector<TextGlyphQuad> quads;
    layouter.Layout(*font, rich, rect, set, quads);
    return quads;
  }
  static FontAtlas* font;
  RichText rich;
  TextLayouter layouter;
};
FontAtlas* Text::font = nullptr;

}  // namespace

TEST_F(Text, FontLoadsAndRasterisesGlyphs) {
  const FontGlyph& a = font->Glyph('A', 32, false);
  EXPECT_GT(a.size.x, 10);
  EXPECT_GT(a.size.y, 15);
  EXPECT_GT(a.advance, 15.0f);
  // Its bitmap is in the atlas: some texel of it has coverage.
  int covered = 0;
  for (int y = 0; y < a.size.y; ++y)
    for (int x = 0; x < a.size.x; ++x)
      covered += font->image().rgba[((a.atlasPos.y + y) * font->image().width + a.atlasPos.x + x) * 4 + 3] > 128;
  EXPECT_GT(covered, 20);
  // Bold is wider, the same glyph again is the cached one, "∞" exists in the face.
  EXPECT_GT(font->Glyph('W', 32, true).advance, font->Glyph('W', 32, false).advance);
  EXPECT_EQ(&font->Glyph('A', 32, false), &a);
  EXPECT_GT(font->Glyph(0x221E, 32, false).size.x, 0);
  EXPECT_EQ(font->Glyph(' ', 32, false).size.x, 0);
  EXPECT_GT(font->LineMetrics(32, false).lineHeight, 32.0f);
}

TEST_F(Text, RingedGlyphCarriesItsOutlineAroundTheFill) {
  const FontGlyph& plain = font->Glyph('O', 24, false);
  const FontGlyph& ringed = font->Glyph('O', 24, false, 2.5f);
  ASSERT_NE(&plain, &ringed);
  EXPECT_EQ(&font->Glyph('O', 24, false, 2.6f), &ringed);  // kept to quarter pixels
  // Padded by the ring's reach (ceil(2.5 + 1) = 4) on each side; the pen does not move.
  constexpr int kPadding = 4;
  EXPECT_EQ(ringed.size, plain.size + 2 * kPadding);
  EXPECT_EQ(ringed.offset, plain.offset - float(kPadding));
  EXPECT_EQ(ringed.advance, plain.advance);

  const UiImage& img = font->image();
  auto texel = [&](const FontGlyph& g, int x, int y, int channel) {
    return int(img.rgba[(std::size_t(g.atlasPos.y + y) * img.width + g.atlasPos.x + x) * 4 + channel]);
  };
  auto ringAt = [&](int x, int y) { return 255 - texel(ringed, x, y, 0); };
  for (int y = 0; y < ringed.size.y; ++y)
    for (int x = 0; x < ringed.size.x; ++x) {
      // The fill is the plain glyph's, shifted by the padding; the ring covers it throughout.
      const int px = x - kPadding, py = y - kPadding;
      const bool inPlain = px >= 0 && py >= 0 && px < plain.size.x && py < plain.size.y;
      const int fill = texel(ringed, x, y, 3);
      ASSERT_EQ(fill, inPlain ? texel(plain, px, py, 3) : 0) << x << "," << y;
      ASSERT_GE(ringAt(x, y), fill) << x << "," << y;
    }
  // Across the middle row: the ring starts about 2.5 px before the letter's left edge, and
  // nothing of it reaches the padding's outer texel (filtering there must see no ring).
  const int row = ringed.size.y / 2;
  int fillEdge = 0, ringEdge = 0;
  while (texel(ringed, fillEdge, row, 3) < 128) ++fillEdge;
  while (ringAt(ringEdge, row) < 128) ++ringEdge;
  EXPECT_NEAR(fillEdge - ringEdge, 2.5, 1.0);
  EXPECT_EQ(ringAt(0, row), 0);
  // Plain glyphs stay white in colour, so tinted sprites and labels sharing the atlas are untouched.
  EXPECT_EQ(texel(plain, plain.size.x / 2, 0, 0), 255);
}

TEST_F(Text, MissingFontIsAnErrorNamingTheFile) {
  FontAtlas f;
  std::string err;
  EXPECT_FALSE(f.Load("/nonexistent/Font.ttf", "", &err));
  EXPECT_NE(err.find("/nonexistent/Font.ttf"), std::string::npos);
  EXPECT_FALSE(f.loaded());
  std::vector<TextGlyphQuad> q;
  TextLayouter l;
  RichText rt;
  ParseRichText("abc", {}, true, rt);
  l.Layout(f, rt, UiRect{{0, 0}, {100, 100}}, {}, q);  // no font: nothing, no crash
  EXPECT_TRUE(q.empty());
}

TEST_F(Text, WrapsAtSpacesWithinTheWidth) {
  UiRect rect{{0, 0}, {120, 400}};
  auto q = Lay("one two three four five six", rect);
  EXPECT_EQ(q.size(), 22u);  // letters only: spaces draw nothing
  ASSERT_GT(layouter.lines().size(), 2u);
  for (const TextGlyphQuad& g : q) EXPECT_LE(g.max.x, 121.0f);
  for (const auto& line : layouter.lines()) EXPECT_LE(line.width, 120.0f);
  // Without wrapping it is one line that runs past the rect.
  TextLayoutSettings s;
  s.wrap = false;
  q = Lay("one two three four five six", rect, s);
  EXPECT_EQ(layouter.lines().size(), 1u);
  EXPECT_GT(layouter.size().x, 120.0f);
  // A word wider than the rect breaks inside itself rather than looping forever.
  q = Lay("abcdefghijklmnopqrstuvwxyz", UiRect{{0, 0}, {50, 400}});
  EXPECT_GT(layouter.lines().size(), 3u);
  EXPECT_EQ(q.size(), 26u);
}

TEST_F(Text, NewlinesAndAlignment) {
  UiRect rect{{100, 100}, {400, 200}};
  auto q = Lay("Unlimitied\nSpeed\n\nBoost", rect);
  EXPECT_EQ(layouter.lines().size(), 4u);
  TextLayoutSettings s;
  s.alignment = TextAnchor::MiddleCenter;
  q = Lay("Hi", rect, s);
  float minX = 1e9f, maxX = -1e9f;
  for (auto& g : q) minX = std::min(minX, g.min.x), maxX = std::max(maxX, g.max.x);
  EXPECT_NEAR((minX + maxX) * 0.5f, 300.0f, 2.0f);
  s.alignment = TextAnchor::LowerRight;
  q = Lay("Hi", rect, s);
  for (auto& g : q) EXPECT_LE(g.max.x, 500.5f);
  EXPECT_NEAR(q.back().max.x, 500.0f, 3.0f);
  float minY = 1e9f;
  for (auto& g : q) minY = std::min(minY, g.min.y);
  EXPECT_GE(minY, 100.0f - 0.5f);
  EXPECT_LT(minY, 110.0f);
}

TEST_F(Text, RichRunsColourAndSizeTheirGlyphs) {
  auto q = Lay("a<color=#FF0000><size=40>b</size></color>", UiRect{{0, 0}, {300, 100}});
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].color, glm::vec4(1.0f));
  EXPECT_EQ(q[1].color, glm::vec4(1, 0, 0, 1));
  EXPECT_GT(q[1].max.y - q[1].min.y, 1.6f * (q[0].max.y - q[0].min.y));
  // Pixel scale rasterises larger but lays out in the same canvas units.
  TextLayoutSettings s;
  s.pixelScale = 2.0f;
  auto q2 = Lay("a", UiRect{{0, 0}, {300, 100}}, s);
  ASSERT_EQ(q2.size(), 1u);
  EXPECT_NEAR(q2[0].max.x - q2[0].min.x, q[0].max.x - q[0].min.x, 1.0f);
}

TEST(Utf8, DecodesAndSurvivesBadBytes) {
  std::string s = "a\xE2\x88\x9E\xFF" "b";
  size_t i = 0;
  EXPECT_EQ(DecodeUtf8(s.data(), s.size(), i), 'a');
  EXPECT_EQ(DecodeUtf8(s.data(), s.size(), i), 0x221Eu);
  EXPECT_EQ(DecodeUtf8(s.data(), s.size(), i), 0xFFFDu);
  EXPECT_EQ(DecodeUtf8(s.data(), s.size(), i), 'b');
  EXPECT_EQ(i, s.size());
  std::string cut = "\xE2\x88";
  i = 0;
  EXPECT_EQ(DecodeUtf8(cut.data(), cut.size(), i), 0xFFFDu);
  EXPECT_EQ(i, 1u);
}
