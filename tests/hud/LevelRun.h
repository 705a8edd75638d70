#pragma once
// A shipped level played headless from the splash scene, at a chosen progress level, with
// the objects the HUD tests look at.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameHarness.h"
#include "engine/core/Engine.h"
#include "game/core/GameDatas.h"
#include "game/core/GlobalVars.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "engine/ui/Button.h"
#include "game/services/RewardGate.h"

namespace hudtest {

struct LevelRun {
  LevelRun(const std::string& name, int level, int progress, glm::ivec2 screen = {1280, 720})
      : h(name, screen) {
    h.Launch(level);
    h.Frames(2);
    GameDatas& data = *h.engine->resources.LoadAsset<GameDatas>("Config/GameDatas");
    data.levelInd = progress;
    // Boosted enough that leaving a level never detours through the upgrade request.
    data.speedProgress = 1.0f;
    Enter(false);
  }
  // Waits for the level scene and its first frames, then finds what the tests read. Coming
  // back through the weapons menu (`throughWeapons`), the player takes the first card again.
  void Enter(bool throughWeapons = true) {
    gpm = nullptr;
    bool cardTaken = !throughWeapons;
    for (int i = 0; i < 1200 && !gpm; ++i) {
      h.Frames(1);
      const std::string scene = h.engine->world.activeScene().name;
      if (scene == "Weapons" && !cardTaken && h.engine->world.FindObjectOfType<WeaponMenuManager>()) {
        h.Frames(5);
        h.TapWeaponCard(0);
        cardTaken = true;
      }
      if (scene == "Level") gpm = h.engine->world.FindObjectOfType<GamePlayManager>();
    }
    ASSERT_NE(gpm, nullptr) << "the level never started";
    h.Frames(3);
    g = h.engine->world.FindObjectOfType<GlobalVars>(true);
    hud = gpm->Hud();
    player = gpm->Player();
    gate = h.engine->world.FindObjectOfType<RewardGate>(true);
    ASSERT_TRUE(g && hud && player && gate && gpm->Level());
  }
  void Seconds(float s) { h.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  Shooting& Gun() { return *player->_shooting; }
  ::Weapon& CurrentWeapon() { return *player->_shooting->_currentWeapon; }
  // Watches the gate's offer through and closes it, as the player would.
  void WatchOffer() {
    ASSERT_TRUE(gate->OfferShown());
    ASSERT_TRUE(gate->skipButton);
    EXPECT_FALSE(gate->skipButton->activeSelf()) << "the close button waits for the countdown";
    Seconds(3.1f);
    ASSERT_TRUE(gate->skipButton->activeSelf());
    gate->skipButton->GetComponent<df::Button>()->Click();
    EXPECT_FALSE(gate->OfferShown());
  }

  dftest::GameHarness h;
  GlobalVars* g = nullptr;
  GamePlayManager* gpm = nullptr;
  GameUIManager* hud = nullptr;
  PlayerController* player = nullptr;
  RewardGate* gate = nullptr;
};

}  // namespace hudtest
