#pragma once
// On the root of each level template: the level's atmosphere, weather, starting ammunition,
// the enemies' weapons and its stage roots in play order.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/GameEnums.h"
#include "game/core/GameRecords.h"
#include "game/level/Stage.h"

class LevelManager : public df::Component {
  DF_COMPONENT(LevelManager)
 public:
  bool noItemOffer = false;
  Atmosphere atmosphere = Atmosphere::Day;
  Weather weather = Weather::Beauty;
  float playerStartMagazineCount = 0.0f;
  bool playerHasGrenade = false;
  std::vector<WpType> enemyWeapons;
  int stageIndex = 0;
  std::vector<Stage> stages;
  std::vector<df::Ref<df::GameObject>> levelStages;

  template <class V> void Fields(V& v) {
    v("noItemOffer", noItemOffer);
    v("atmosphere", atmosphere);
    v("weather", weather);
    v("playerStartMagazineCount", playerStartMagazineCount);
    v("enemyWeapons", enemyWeapons);
    v("stageIndex", stageIndex);
    v("levelStages", levelStages);
  }
};
