#pragma once
// What the short on-screen notes share: a panel with one label that comes up with a text and
// goes down again after `showSeconds`. SaveNotice and NotificationToast differ in what they
// show, when, and how they keep time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class ScreenToast : public df::Component {
 public:
  df::Ref<df::GameObject> panel;
  df::Ref<df::Text> label;
  float showSeconds = 4.0f;

  template <class V> void Fields(V& v) {
    v("panel", panel);
    v("label", label);
    v("showSeconds", showSeconds);
  }

 protected:
  void PutUp(const std::string& text) {
    if (label) label->text = text;
    if (panel) panel->SetActive(true);
  }
  void TakeDown() {
    if (panel) panel->SetActive(false);
  }
  bool Up() const { return panel && panel->activeSelf(); }
};
