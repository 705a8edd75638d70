/*
 * Turns marked-up label text into plain text plus runs of style, in one pass from left to right.
 * Opening tags push onto small stacks and closing tags pop them, and the style of a piece is
 * worked out from those stacks at the moment it is appended. The number and colour helpers report
 * failure, and the parser then keeps the whole tag as visible text.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cstdlib>

namespace df {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Percentages are taken of `base`: with base 24, "150%" gives 36. The whole string must be a
// number above zero, so "12px" and "0" fail and `out` is left alone.
bool ParseSize(std::string_view v, float base, float& out) {
  bool percent = !v.empty() && v.back() == '%';
  if (percent) v.remove_suffix(1);
  if (v.empty()) return false;
  float n = 0.0f;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n <= 0.0f) return false;
  out = percent ? base * n / 100.0f : n;
  return true;
}

}  // namespace

bool ParseUiColor(std::string_view s, glm::vec4& out) {
  s = Unquote(s);
  if (!s.empty() && s[0] == '#') {
    if (s.size() != 7 && s.size() != 9) return false;
    float c[4] = {1, 1, 1, 1};
    // Each step reads two digits from i + 1, so i = 0, 2, 4 fill red, green and blue. Only the
    // nine-character form reaches i = 6 for alpha; otherwise alpha keeps its initial 1. "#FF8000"
    // gives 1, 128/255, 0.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    out = glm::vec4(c[0], c[1], c[2], c[3]);
    return true;
  }
  struct Named { std::string_view name; glm::vec4 c; };
  static const Named kNames[] = {
      {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},          {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},  {"blue", {0, 0, 1, 1}},           {"yellow", {1, 1, 0, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},
  };
  for (const Named& n : kNames)
    if (n.name == s) {
      out = n.c;
      return true;
    }
  return false;
}

// `src` must not view `out.text`, which is cleared before `src` is read.
void ParseRichText(std::string_view src, const RichTextStyle& base, bool rich, RichText& out) {
  out.text.clear();
  out.runs.clear();
  // Small fixed stacks: deeper nesting than this is not something a label needs, and the
  // extra tags simply stay as text.
  constexpr int kDepth = 16;
  glm::vec4 colors[kDepth];
  float sizes[kDepth];
  int colorTop = 0, sizeTop = 0, boldDepth = 0;

  auto style = [&] {
    RichTextStyle s = base;
    if (colorTop > 0) s.color = colors[colorTop - 1];
    if (sizeTop > 0) s.size = sizes[sizeTop - 1];
    s.bold = base.bold || boldDepth > 0;
    return s;
  };
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    RichTextStyle s = style();
    auto begin = static_cast<std::uint32_t>(out.text.size());
    out.text.append(piece);
    auto end = static_cast<std::uint32_t>(out.text.size());
    // Equal neighbours are joined, so an empty pair of bold tags inside a word leaves one run.
    // Runs stay in text order, without gaps or empty ranges.
    if (!out.runs.empty() && out.runs.back().style == s && out.runs.back().end == begin)
      out.runs.back().end = end;
    else
      out.runs.push_back(RichTextRun{begin, end, s});
  };

  size_t i = 0;
  while (i < src.size()) {
    size_t lt = rich ? src.find('<', i) : std::string_view::npos;
    if (lt == std::string_view::npos) {
      append(src.substr(i));
      break;
    }
    append(src.substr(i, lt - i));
    size_t gt = src.find('>', lt + 1);
    size_t nextLt = src.find('<', lt + 1);
    if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
      // No '>' before the next '<' (or at all): the '<' is a plain character.
      append(src.substr(lt, 1));
      i = lt + 1;
      continue;
    }
    std::string_view tag = src.substr(lt + 1, gt - lt - 1);
    bool handled = false;
    if (tag == "b") {
      ++boldDepth;
      handled = true;
    } else if (tag == "/b") {
      if (boldDepth > 0) --boldDepth, handled = true;
    } else if (tag == "/color") {
      if (colorTop > 0) --colorTop, handled = true;
    } else if (tag == "/size") {
      if (sizeTop > 0) --sizeTop, handled = true;
    } else if (tag.substr(0, 6) == "color=") {
      glm::vec4 c;
      if (colorTop < kDepth && ParseUiColor(tag.substr(6), c)) colors[colorTop++] = c, handled = true;
    } else if (tag.substr(0, 5) == "size=") {
      float s;
      // The percentage refers to the label's own size, not the enclosing tag's: a 50% size inside
      // another 50% size still gives half, not a quarter.
      if (sizeTop < kDepth && ParseSize(Unquote(tag.substr(5)), base.size, s)) sizes[sizeTop++] = s, handled = true;
    }
    if (!handled) append(src.substr(lt, gt - lt + 1));
    i = gt + 1;
  }
}

}  // namespace df
