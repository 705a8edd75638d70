#pragma once
// Sprites by name for data: the generated shapes of SpriteFactory are made on first use;
// the game registers its own drawn sprites (icons) under further names. Sprites small
// enough are pinned into the shared atlas (the font's), so a panel of pictures and labels
// draws as one batch.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/ui/UiSprite.h"

namespace df {

class FontAtlas;

class UiSpriteLibrary {
 public:
  // The sprite plain-colour pictures draw with, so they batch with everything else.
  static constexpr std::string_view kSolidName = "white";

  explicit UiSpriteLibrary(FontAtlas* atlas = nullptr) : _atlas(atlas) {}

  // `share` false keeps the sprite in its own image (large pictures, or ones redrawn later).
  void Register(std::string name, UiSprite sprite, bool share = true);
  // nullptr for a name that is neither registered nor a generated shape.
  const UiSprite* Find(std::string_view name);
  bool Has(std::string_view name) { return Find(name) != nullptr; }
  // `top` over `under`, the under one `underScale` times as large around the same centre, as
  // one picture: `top`'s coverage in alpha, `under`'s inverted in red, green and blue, for the
  // two-layer path of the interface shader (ImageMeshData::under) that blends each pixel once.
  // Made on first use; nullptr when either is missing or not a white shape, or `underScale`
  // is below 1 (then draw the two apart).
  const UiSprite* Layered(std::string_view top, std::string_view under, float underScale);

 private:
  struct Entry {
    std::unique_ptr<UiSprite> sprite;
    int pin = -1;  // atlas pin id when shared
  };
  Entry& Add(std::string name, UiSprite sprite, bool share);
  void Sync();  // pinned uvs follow the atlas size

  struct LayeredEntry {
    std::string top, under;
    float underScale = 1.0f;
    std::unique_ptr<UiSprite> sprite;  // null: those two cannot be layered
    int pin = -1;
  };

  FontAtlas* _atlas;
  std::vector<LayeredEntry> _layered;
  std::uint64_t _syncedGeneration = 0;
  std::map<std::string, Entry, std::less<>> _sprites;
};

}  // namespace df
