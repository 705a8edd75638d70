#pragma once
// One finishing move of a melee weapon: the player's strike and the victim's reaction.
#include "engine/anim/ClipRef.h"
#include "engine/core/Fields.h"

struct WeaponMeleeAnim {
  df::ClipRef attakAnimation;
  df::ClipRef reactionAnimation;
  float animSpeeed = 1.0f;
  float offsetDist = 0.0f;
  template <class V> void Fields(V& v) {
    v("attakAnimation", attakAnimation);
    v("reactionAnimation", reactionAnimation);
    v("animSpeeed", animSpeeed);
    v("offsetDist", offsetDist);
  }
};
