#pragma once
// The menus' pop-up that confirms a gift; today the one gift is the extra grenade.
#include "engine/core/Component.h"

class FeedbackMenu : public df::Component {
  DF_COMPONENT(FeedbackMenu)
 public:
  df::Ref<df::GameObject> feedbackMenu;  // the pop-up root
  df::Ref<df::GameObject> grenadePanel;

  template <class V> void Fields(V& v) {
    v("feedbackMenu", feedbackMenu);
    v("grenadePanel", grenadePanel);
  }
  template <class V> void Handlers(V& v) {
    v("OpenGrenadePanel", &FeedbackMenu::OpenGrenadePanel);
    v("CloseBtn", &FeedbackMenu::CloseBtn);
  }

  void Awake() override;
  void OpenGrenadePanel();
  void CloseBtn();
};
