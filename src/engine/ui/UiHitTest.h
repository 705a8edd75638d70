#pragma once
// Which interface element a screen point lands on: the last one drawn (topmost) that is a
// ray-cast target inside fader groups that all block ray casts. Anything it hits blocks
// what lies under it, including the joystick.
#include <vector>
#include <glm/glm.hpp>
#include "engine/ui/UiRect.h"

namespace df {

// What a chain of fader groups leaves for the elements under it.
struct UiGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  UiGroupState Under(float groupAlpha, bool groupInteractable, bool groupBlocks,
                     bool ignoreParentGroups = false) const {
    if (ignoreParentGroups) return UiGroupState{groupAlpha, groupInteractable, groupBlocks};
    return UiGroupState{alpha * groupAlpha, interactable && groupInteractable, blocksRaycasts && groupBlocks};
  }
};

struct UiHitElement {
  UiRect rect;             // local space
  UiAffine screenToLocal;  // inverse of the element's local-to-screen transform
  bool raycastTarget = true;
  UiGroupState group;      // effective state of the groups above it
  int id = -1;             // caller's handle
};

// Index into `elements` (in draw order) of the element hit at `screenPoint`, or -1.
int UiHitTestTopmost(const std::vector<UiHitElement>& elements, glm::vec2 screenPoint);

}  // namespace df
