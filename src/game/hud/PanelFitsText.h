#pragma once
// A backing panel as wide as the label it carries: a counter that gains digits widens its
// panel (from the side its pivot leaves free) instead of spilling over the edge. The width
// follows the label's last layout, so a new digit shows its full panel from the next frame.
#include "engine/core/Component.h"
#include "engine/ui/UiForward.h"

class PanelFitsText : public df::Component {
  DF_COMPONENT(PanelFitsText)
 public:
  df::Ref<df::Text> label;
  float padding = 0.0f;   // canvas units beside the text: icons and margins
  float minWidth = 0.0f;  // canvas units

  template <class V> void Fields(V& v) {
    v("label", label);
    v("padding", padding);
    v("minWidth", minWidth);
  }

  void Awake() override;
  void LateUpdate() override;
  // The panel's width for a label whose text lays out `textWidth` wide.
  float WidthFor(float textWidth) const;

 private:
  df::Ref<df::RectTransform> _rect;
};
