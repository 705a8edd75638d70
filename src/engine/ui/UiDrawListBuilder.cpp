/*
 * Groups triangles into batches between Begin and End, where _used counts the batches filled so
 * far. Batches beyond it are leftovers to be reused or, at End, dropped.
 */
#include "engine/ui/UiDrawListBuilder.h"

namespace df {

void UiDrawListBuilder::Begin(UiDrawList& list) {
  _list = &list;
  _used = 0;
  _hasClip = false;
}

void UiDrawListBuilder::End() {
  if (!_list) return;
  // resize() keeps the kept batches' buffers; only the unused tail is freed.
  if (static_cast<int>(_list->batches.size()) > _used) _list->batches.resize(_used);
  _list = nullptr;
}

void UiDrawListBuilder::SetClip(bool hasClip, glm::vec4 rect) {
  _hasClip = hasClip;
  // Without a clip the rectangle is zeroed, so differing unused values cannot split a batch.
  _clip = hasClip ? rect : glm::vec4(0.0f);
}

// Only the last batch may be extended, which preserves draw order. Use the reference before the
// next call, since emplace_back may move the batches.
std::vector<UiVertex>& UiDrawListBuilder::Vertices(const UiImage* image) {
  if (_used > 0) {
    UiBatch& last = _list->batches[_used - 1];
    if (last.image == image && last.hasClip == _hasClip && last.clipRect == _clip) return last.vertices;
  }
  if (_used == static_cast<int>(_list->batches.size())) _list->batches.emplace_back();
  UiBatch& b = _list->batches[_used++];
  b.image = image;
  b.hasClip = _hasClip;
  b.clipRect = _clip;
  b.vertices.clear();
  return b.vertices;
}

void UiDrawListBuilder::Triangle(const UiImage* image, const UiVertex& a, const UiVertex& b,
                                 const UiVertex& c) {
  auto& v = Vertices(image);
  v.push_back(a);
  v.push_back(b);
  v.push_back(c);
}

void UiDrawListBuilder::Quad(const UiImage* image, const UiVertex& bl, const UiVertex& br,
                             const UiVertex& tr, const UiVertex& tl) {
  auto& v = Vertices(image);
  // Both triangles share the bl-tr diagonal and wind the same way.
  v.push_back(bl);
  v.push_back(br);
  v.push_back(tr);
  v.push_back(bl);
  v.push_back(tr);
  v.push_back(tl);
}

}  // namespace df
