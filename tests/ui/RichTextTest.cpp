/*
 * Feeds markup strings to ParseRichText and compares the resulting runs with hand-written lists of
 * text, colour, size and boldness. The tag cases go through Check, which parses over a fixed base
 * of white, size 20 and not bold, so whatever differs from that in an expected run comes from a
 * tag. Malformed tags are expected back as literal text. Switched-off parsing and ParseUiColor are
 * tested directly, without Check.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace df;

namespace {

struct Expect {
  std::string text;
  glm::vec4 color;
  float size;
  bool bold;
};

void Check(const std::string& source, const std::vector<Expect>& runs) {
  RichTextStyle base;
  base.color = glm::vec4(1.0f);
  base.size = 20.0f;
  RichText rt;
  ParseRichText(source, base, true, rt);
  // A wrong run count leaves Check here, before the loop could index past the end of rt.runs; the
  // calling test still goes on to its next case.
  ASSERT_EQ(rt.runs.size(), runs.size()) << source << " -> " << rt.text;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(rt.RunText(rt.runs[i]), runs[i].text) << source;
    EXPECT_EQ(rt.runs[i].style.bold, runs[i].bold) << source << " run " << i;
    EXPECT_FLOAT_EQ(rt.runs[i].style.size, runs[i].size) << source << " run " << i;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(rt.runs[i].style.color[c], runs[i].color[c], 1e-3f) << source;
  }
}

const glm::vec4 W(1.0f), R(1, 0, 0, 1), G(0, 1, 0, 1);

}  // namespace

TEST(RichText, PlainAndNestedTags) {
  Check("Day 32", {{"Day 32", W, 20, false}});
  Check("", {});
  Check("<b>Bold</b> text", {{"Bold", W, 20, true}, {" text", W, 20, false}});
  Check("<color=#FF0000>red <size=40>big <b>bold</b></size> red</color> plain",
        {{"red ", R, 20, false}, {"big ", R, 40, false}, {"bold", R, 40, true}, {" red", R, 20, false},
         {" plain", W, 20, false}});
  // Closing the inner colour brings back the enclosing red, not the white base.
  Check("<color=#FF0000>a<color=#00FF00>b</color>c</color>", {{"a", R, 20, false}, {"b", G, 20, false}, {"c", R, 20, false}});
  // The last two of eight digits are alpha: hex 80 is 128, so 128/255.
  Check("<color=#00FF0080>half</color>", {{"half", {0, 1, 0, 128 / 255.0f}, 20, false}});
  // 50% of the size 20 in force gives 10.
  Check("<size=50%>small</size>", {{"small", W, 10, false}});
  Check("<color=red>named</color>", {{"named", R, 20, false}});
  Check("<color=\"#FF0000\">quoted</color>", {{"quoted", R, 20, false}});
}

TEST(RichText, UnknownAndBrokenTagsStayAsText) {
  Check("<i>x</i>", {{"<i>x</i>", W, 20, false}});
  Check("a < b > c", {{"a < b > c", W, 20, false}});
  Check("1 < 2", {{"1 < 2", W, 20, false}});                   // no closing bracket at all
  Check("<b unterminated", {{"<b unterminated", W, 20, false}});
  Check("<<b>x</b>", {{"<", W, 20, false}, {"x", W, 20, true}});  // first '<' is a character
  Check("x</b>", {{"x</b>", W, 20, false}});                    // closing with nothing open
  Check("<color=#12>x</color>", {{"<color=#12>x</color>", W, 20, false}});  // bad colour
  Check("<color=#GGGGGG>x", {{"<color=#GGGGGG>x", W, 20, false}});
  Check("<size=0>x</size>", {{"<size=0>x</size>", W, 20, false}});
  Check("<size=abc>x", {{"<size=abc>x", W, 20, false}});
}

TEST(RichText, OpenTagsRunToTheEnd) {
  Check("<b>never closed", {{"never closed", W, 20, true}});
  // A closing tag ends its own kind even when another was opened later: "y" is white again but
  // still bold.
  Check("<color=#FF0000><b>x</color>y", {{"x", R, 20, true}, {"y", W, 20, true}});
}

TEST(RichText, DisabledRichTextIsLiteral) {
  RichText rt;
  ParseRichText("<b>x</b>", RichTextStyle{}, false, rt);
  EXPECT_EQ(rt.text, "<b>x</b>");
  ASSERT_EQ(rt.runs.size(), 1u);
  EXPECT_FALSE(rt.runs[0].style.bold);
}

TEST(RichText, Colors) {
  glm::vec4 c;
  EXPECT_TRUE(ParseUiColor("#336699", c));
  // Hex 33 is 51, and 51/255 is 0.2. Six digits leave alpha at 1.
  EXPECT_NEAR(c.x, 0.2f, 1e-3f);
  EXPECT_NEAR(c.w, 1.0f, 1e-6f);
  EXPECT_FALSE(ParseUiColor("336699", c));
  EXPECT_FALSE(ParseUiColor("#33669", c));
  EXPECT_FALSE(ParseUiColor("mauve", c));
}
