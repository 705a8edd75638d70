/*
 * Walks the draw order backwards and returns the first ray-cast target whose local rectangle
 * contains the point.
 */
#include "engine/ui/UiHitTest.h"

namespace df {

int UiHitTestTopmost(const std::vector<UiHitElement>& elements, glm::vec2 p) {
  for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
    const UiHitElement& e = elements[i];
    if (!e.raycastTarget || !e.group.blocksRaycasts) continue;
    if (e.rect.Contains(e.screenToLocal.Apply(p))) return i;
  }
  return -1;
}

}  // namespace df
