#pragma once
// A rich-text label. Layout is cached and redone only when the text, its style, its
// rectangle, the canvas scale or the font atlas change.
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/ComponentType.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiEnums.h"

namespace df {

class Text : public Component {
  DF_COMPONENT(Text)
 public:
  std::string text;
  Color color;
  float fontSize = 24.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;
  bool raycastTarget = false;
  // A ring in this colour around every glyph keeps a label readable over bright sky, snow
  // and night alike; transparent (the default) draws none.
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineWidth = 2.0f;  // canvas units
  bool outlined() const { return outlineColor.a > 0.0f && outlineWidth > 0.0f; }

  template <class V> void Fields(V& v) {
    v("text", text);
    v("color", color);
    v("fontSize", fontSize);
    v("bold", bold);
    v("alignment", alignment);
    v("wrap", wrap);
    v("richText", richText);
    v("lineSpacing", lineSpacing);
    v("raycastTarget", raycastTarget);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
  }

  // Size of the text as last laid out, canvas units.
  Vec2 preferredSize() const { return _layouter.size(); }
  int lineCount() const { return static_cast<int>(_layouter.lines().size()); }

 private:
  friend class UiSystem;
  // Lays out into `_quads` (relative to the rect's bottom-left) when anything changed.
  void Refresh(FontAtlas& font, Vec2 rectSize, float pixelScale);

  struct Key {
    std::string text;
    Color color;
    float fontSize = 0, lineSpacing = 0, pixelScale = 0, ringWidth = 0;
    bool bold = false, wrap = false, rich = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Vec2 size{-1.0f};
    std::uint64_t generation = ~0ull;
    bool operator==(const Key&) const = default;
  };
  Key _key;
  RichText _rich;
  TextLayouter _layouter;
  std::vector<TextGlyphQuad> _quads;
};

}  // namespace df
