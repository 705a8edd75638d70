#include "engine/ui/UiSpriteLibrary.h"

#include "engine/ui/FontAtlas.h"
#include "engine/ui/SpriteFactory.h"

namespace df {
namespace {
constexpr int kMaxShared = 256;  // larger pictures keep their own image
}

UiSpriteLibrary::Entry& UiSpriteLibrary::Add(std::string name, UiSprite sprite, bool share) {
  Entry e;
  const UiImage* img = sprite.image.get();
  bool whole = sprite.uvMin == glm::vec2(0.0f) && sprite.uvMax == glm::vec2(1.0f);
  if (share && _atlas && img && whole && img->width <= kMaxShared && img->height <= kMaxShared) {
    e.pin = _atlas->Pin(*img);
    if (e.pin >= 0) sprite.image = _atlas->SharedImage();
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
