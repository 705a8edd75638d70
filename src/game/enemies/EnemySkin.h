#pragma once
// Which skin an enemy wears: one renderer of the set-up for its skin type, all others hidden.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameEnums.h"
#include "game/enemies/EnemySkinTypeSetup.h"

class EnemySkin : public df::Component {
  DF_COMPONENT(EnemySkin)
 public:
  EnemySkinType enemySkinType = EnemySkinType::Looter;
  EnemySkinTypeSetup looterSkinSetup;
  EnemySkinTypeSetup hazmatSkinSetup;
  EnemySkinTypeSetup soldierSkinSetup;
  EnemySkinTypeSetup expertSkinSetup;
  EnemySkinTypeSetup* enemySkinTypeSetup = nullptr;  // one of the four above
  std::vector<int> preferedSkinIndexes;
  df::Ref<df::MeshRenderer> skinRenderer;

  template <class V> void Fields(V& v) {
    v("enemySkinType", enemySkinType);
    v("looterSkinSetup", looterSkinSetup);
    v("hazmatSkinSetup", hazmatSkinSetup);
    v("soldierSkinSetup", soldierSkinSetup);
    v("expertSkinSetup", expertSkinSetup);
    v("preferedSkinIndexes", preferedSkinIndexes);
  }

  void Setup();
};
