/*
 * Resizes a panel each frame to the width its label's text last laid out to, holding it at a set
 * minimum.
 */
#include "game/hud/PanelFitsText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

DF_COMPONENT_IMPL(PanelFitsText)

void PanelFitsText::Awake() { _rect = GetComponent<df::RectTransform>(); }

float PanelFitsText::WidthFor(float textWidth) const {
  // Text 41.2 wide with padding 10 gives 42 + 10 = 52; a minWidth of 60 would win over that.
  return std::max(minWidth, std::ceil(textWidth) + padding);
}

void PanelFitsText::LateUpdate() {
  df::RectTransform* rect = _rect.Get();
  const df::Text* text = label.Get();
  if (!rect || !text) return;
  rect->sizeDelta.x = WidthFor(text->preferredSize().x);
}
