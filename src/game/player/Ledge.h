#pragma once
// A ledge volume (tag "Ledge"): where the player's ledge move starts and which way it goes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerEnums.h"

class Ledge : public df::Component {
  DF_COMPONENT(Ledge)
 public:
  int ledgeStartToEndDirection = 1;
  LedgeDirection startDirection = LedgeDirection::Up;
  LedgeDirection endDirection = LedgeDirection::Up;
  df::Ref<df::GameObject> startPoint;
  df::Ref<df::GameObject> endPoint;

  template <class V> void Fields(V& v) {
    v("ledgeStartToEndDirection", ledgeStartToEndDirection);
    v("startDirection", startDirection);
    v("endDirection", endDirection);
    v("startPoint", startPoint);
    v("endPoint", endPoint);
  }
};
