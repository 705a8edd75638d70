#include "engine/ui/Text.h"

namespace df {
DF_COMPONENT_IMPL(Text)

void Text::Refresh(FontAtlas& font, Vec2 rectSize, float pixelScale) {
  // Compare field by field before building a key, so a steady label copies no string.
  const float ringWidth = outlined() ? outlineWidth : 0.0f;
  if (_key.ringWidth == ringWidth && _key.text == text && _key.color == color && _key.fontSize == fontSize && _key.bold == bold &&
      _key.alignment == alignment && _key.wrap == wrap && _key.rich == richText &&
      _key.lineSpacing == lineSpacing && _key.size == rectSize && _key.pixelScale == pixelScale &&
      _key.generation == font.generation())
    return;
  RichTextStyle base;
  base.color = color.vec();
  base.size = fontSize;
  base.bold = bold;
  ParseRichText(text, base, richText, _rich);
  TextLayoutSettings s;
  s.alignment = alignment;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.pixelScale = pixelScale;
  s.ringWidth = ringWidth;
  _layouter.Layout(font, _rich, UiRect{Vec2(0.0f), rectSize}, s, _quads);
  // Rasterising new glyphs may have grown the atlas; the key takes the generation after
  // that, and the system lays everything out again when it moved during a frame.
  _key.text = text;
  _key.color = color;
  _key.fontSize = fontSize;
  _key.bold = bold;
  _key.alignment = alignment;
  _key.wrap = wrap;
  _key.rich = richText;
  _key.lineSpacing = lineSpacing;
  _key.size = rectSize;
  _key.pixelScale = pixelScale;
  _key.ringWidth = ringWidth;
  _key.generation = font.generation();
}

}  // namespace df
