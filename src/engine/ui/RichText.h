#pragma once
// The rich-text subset labels understand: <color=#RRGGBB>, <color=#RRGGBBAA> (or a few
// colour names), <size=N> (pixels, or N% of the label's size) and <b>, each closed by its
// </tag>. Anything else between angle brackets stays as text, as does a tag missing its
// '>' or a closing tag with nothing open; an open tag never closed runs to the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <glm/glm.hpp>

namespace df {

struct RichTextStyle {
  glm::vec4 color{1.0f};
  float size = 14.0f;
  bool bold = false;
  bool operator==(const RichTextStyle&) const = default;
};

struct RichTextRun {
  std::uint32_t begin = 0, end = 0;  // byte range in RichText::text
  RichTextStyle style;
};

struct RichText {
  std::string text;  // the visible characters, tags removed
  std::vector<RichTextRun> runs;
  std::string_view RunText(const RichTextRun& r) const {
    return std::string_view(text).substr(r.begin, r.end - r.begin);
  }
};

// Parses `source` into `out`, reusing its buffers. With `rich` false the text is literal.
void ParseRichText(std::string_view source, const RichTextStyle& base, bool rich, RichText& out);

// "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is none of them.
bool ParseUiColor(std::string_view s, glm::vec4& out);

}  // namespace df
