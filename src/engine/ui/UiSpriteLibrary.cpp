#include "engine/ui/UiSpriteLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/SpriteFactory.h"

namespace df {
namespace {
constexpr int kMaxShared = 256;  // larger pictures keep their own image
}

UiSpriteLibrary::Entry& UiSpriteLibrary::Add(std::string name, UiSprite sprite, bool share) {
  Entry e;
  // A layered picture made from the sprite this name held is stale now.
  std::erase_if(_layered, [&](const LayeredEntry& l) { return l.top == name || l.under == name; });
  const UiImage* img = sprite.image.get();
  bool whole = sprite.uvMin == glm::vec2(0.0f) && sprite.uvMax == glm::vec2(1.0f);
  if (share && _atlas && img && whole && img->width <= kMaxShared && img->height <= kMaxShared) {
    // A pinned copy never changes, so its shape can be measured once; a sprite in its own
    // image may be redrawn later and keeps its whole square.
    const glm::vec2 radii = MeasureVisibleRadii(sprite);
    e.pin = _atlas->Pin(*img);
    if (e.pin >= 0) {
      sprite.image = _atlas->SharedImage();
      sprite.visibleRadii = radii;
    }
  }
  e.sprite = std::make_unique<UiSprite>(std::move(sprite));
  Entry& slot = _sprites[std::move(name)];
  slot = std::move(e);
  _syncedGeneration = ~0ull;  // place the new pin's uvs
  return slot;
}

void UiSpriteLibrary::Register(std::string name, UiSprite sprite, bool share) {
  Add(std::move(name), std::move(sprite), share);
}

void UiSpriteLibrary::Sync() {
  if (!_atlas || _syncedGeneration == _atlas->generation()) return;
  _syncedGeneration = _atlas->generation();
  glm::vec2 size(_atlas->image().width, _atlas->image().height);
  for (auto& [name, e] : _sprites) {
    if (e.pin < 0) continue;
    glm::vec2 pos(_atlas->PinnedPos(e.pin));
    e.sprite->uvMin = pos / size;
    e.sprite->uvMax = (pos + glm::vec2(_atlas->PinnedSize(e.pin))) / size;
    // Plain colour samples the middle of its white square only, so no filtering with the
    // neighbouring texels softens the edges of solid rectangles.
    if (name == kSolidName) e.sprite->uvMin = e.sprite->uvMax = (e.sprite->uvMin + e.sprite->uvMax) * 0.5f;
  }
  for (LayeredEntry& l : _layered) {
    if (l.pin < 0 || !l.sprite) continue;
    glm::vec2 pos(_atlas->PinnedPos(l.pin));
    l.sprite->uvMin = pos / size;
    l.sprite->uvMax = (pos + glm::vec2(_atlas->PinnedSize(l.pin))) / size;
  }
}

namespace {

// Bilinear alpha of `s`'s region at `f` (fractions, y down as the rows); 0 outside it.
float SampleAlpha(const UiSprite& s, glm::vec2 f) {
  if (f.x < 0.0f || f.y < 0.0f || f.x > 1.0f || f.y > 1.0f) return 0.0f;
  const UiImage& img = *s.image;
  const glm::vec2 p = (s.uvMin + f * (s.uvMax - s.uvMin)) * glm::vec2(img.width, img.height) - 0.5f;
  const glm::ivec2 i = glm::ivec2(glm::floor(p));
  const glm::vec2 t = p - glm::vec2(i);
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    return float(img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4 + 3]);
  };
  const float top = at(i.x, i.y) + (at(i.x + 1, i.y) - at(i.x, i.y)) * t.x;
  const float bottom = at(i.x, i.y + 1) + (at(i.x + 1, i.y + 1) - at(i.x, i.y + 1)) * t.x;
  return (top + (bottom - top) * t.y) / 255.0f;
}

// Whether every texel of the region is white, so its alpha alone is the picture.
bool WhiteShape(const UiSprite& s) {
  const UiImage& img = *s.image;
  const glm::ivec2 size(img.width, img.height);
  const glm::ivec2 x0 = glm::clamp(glm::ivec2(glm::floor(s.uvMin * glm::vec2(size))), glm::ivec2(0), size);
  const glm::ivec2 x1 = glm::clamp(glm::ivec2(glm::ceil(s.uvMax * glm::vec2(size))), glm::ivec2(0), size);
  for (int y = x0.y; y < x1.y; ++y)
    for (int x = x0.x; x < x1.x; ++x) {
      const std::uint8_t* t = &img.rgba[(std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4];
      if (t[3] > 0 && (t[0] != 255 || t[1] != 255 || t[2] != 255)) return false;
    }
  return true;
}

}  // namespace

const UiSprite* UiSpriteLibrary::Layered(std::string_view top, std::string_view under, float underScale) {
  for (LayeredEntry& l : _layered)
    if (l.top == top && l.under == under && l.underScale == underScale) {
      Sync();
      return l.sprite.get();
    }
  LayeredEntry l;
  l.top = std::string(top);
  l.under = std::string(under);
  l.underScale = underScale;
  const UiSprite* t = Find(top);
  const UiSprite* u = Find(under);
  if (t && u && t->image && u->image && underScale >= 1.0f && WhiteShape(*t) && WhiteShape(*u)) {
    // As fine as the finer of the two at the size the under one is drawn, within what shares.
    const glm::vec2 tp = t->PixelSize() * underScale, up = u->PixelSize();
    const int side = std::clamp(int(std::ceil(std::max({tp.x, tp.y, up.x, up.y}))), 8, kMaxShared);
    auto img = std::make_shared<UiImage>();
    img->width = img->height = side;
    img->rgba.resize(std::size_t(side) * std::size_t(side) * 4);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const glm::vec2 f = (glm::vec2(x, y) + 0.5f) / float(side);
        const float topAlpha = SampleAlpha(*t, (f - 0.5f) * underScale + 0.5f);
        const float underAlpha = SampleAlpha(*u, f);
        std::uint8_t* texel = &img->rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
        texel[0] = texel[1] = texel[2] = static_cast<std::uint8_t>(255 - std::lround(underAlpha * 255.0f));
        texel[3] = static_cast<std::uint8_t>(std::lround(topAlpha * 255.0f));
      }
    img->revision = 1;
    UiSprite made;
    made.image = std::move(img);
    made.visibleRadii = MeasureVisibleRadii(made, true);
    if (_atlas) {
      l.pin = _atlas->Pin(*made.image);
      if (l.pin >= 0) made.image = _atlas->SharedImage();
    }
    l.sprite = std::make_unique<UiSprite>(std::move(made));
    _syncedGeneration = ~0ull;
  }
  _layered.push_back(std::move(l));
  Sync();
  return _layered.back().sprite.get();
}

const UiSprite* UiSpriteLibrary::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = _sprites.find(name); it != _sprites.end()) {
    Sync();
    return it->second.sprite.get();
  }
  UiSprite made = SpriteFactory::ByName(name);
  if (!made.image) return nullptr;
  Entry& e = Add(std::string(name), std::move(made), true);
  Sync();
  return e.sprite.get();
}

}  // namespace df
