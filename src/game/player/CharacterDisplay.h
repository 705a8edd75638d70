#pragma once
// Dresses and arms a player character for show where no level sets it up (the character
// line-up): the skin by index and the display weapon in hand. In a level it does nothing;
// the level's set-up owns the character there.
#include <string>

#include "engine/core/Component.h"

class CharacterDisplay : public df::Component {
  DF_COMPONENT(CharacterDisplay)
 public:
  df::Ref<df::GameObject> character;
  int skin = -1;       // SkinChange index; -1 keeps what the template wears
  std::string weapon;  // a Weapons/ template; empty: empty-handed

  template <class V> void Fields(V& v) {
    v("character", character);
    v("skin", skin);
    v("weapon", weapon);
  }

  void Start() override;
};
