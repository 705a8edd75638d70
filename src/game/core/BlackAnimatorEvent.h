/*
 * Declares the receiver that links the fade animation to the Black component.
 */
#pragma once
#include "engine/core/Component.h"

class Black;

// Sits on the fader's animated object and receives its animation events.
class BlackAnimatorEvent : public df::Component {
  DF_COMPONENT(BlackAnimatorEvent)
 public:
  df::Ref<Black> black;

  template <class V> void Fields(V& v) { v("black", black); }
  // Animation events find these methods by the quoted names, so renaming one here means changing
  // the animations too.
  template <class V> void Handlers(V& v) {
    v("ActivateLoadingIndicator", &BlackAnimatorEvent::ActivateLoadingIndicator);
    v("DeActivateLoadingIndicator", &BlackAnimatorEvent::DeActivateLoadingIndicator);
    v("GoToScene", &BlackAnimatorEvent::GoToScene);
  }

  void ActivateLoadingIndicator();
  void DeActivateLoadingIndicator();
  void GoToScene();
};
