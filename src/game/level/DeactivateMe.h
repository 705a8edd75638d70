#pragma once
// Hides its own object after a delay (a body left lying a few seconds after death).
#include "engine/core/Component.h"

class DeactivateMe : public df::Component {
  DF_COMPONENT(DeactivateMe)
 public:
  template <class V> void Fields(V&) {}
  template <class V> void Handlers(V& v) { v("DeactivateMeProc", &DeactivateMe::DeactivateMeProc); }

  void DeactivateMeProc(float delay);

 private:
  df::Routine HideAfter(float delay);
};
