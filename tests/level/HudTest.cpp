// The HUD's end-of-level payouts and offers, and the reward gate that delivers them.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "LevelTemplates.h"
#include "engine/ui/Text.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelManager.h"
#include "game/services/RewardGate.h"

namespace leveltest {
namespace {

// Runs against a two-stage Level1 built from templates in the scratch data, with a bare
// GameUIManager as the HUD. A test has to call StartLevel before touching gpm, since SetUp creates
// the globals and the HUD but no level.
class HudTest : public LevelFixture {
 protected:
  void SetUp() override {
    // The base class goes first: Write needs its scratch directory and CreateGameObject its
    // engine.
    LevelFixture::SetUp();
    Write("templates/Zombie.json", R"({ "name": "Zombie", "active": false, "components": [ { "component": "ZombieController" } ] })");
    WriteEmptyTemplate("ZombieBloodParticle");
    WriteEmptyTemplate("ZombieBlowParticle");
    StageSpec stage;
    stage.staticZombies = {{{"deactiveOnStart", true}}};  // keeps each stage open
    // Two stages, so that stageIndex 1 is a real stage in the game over test.
    Write("templates/Levels/Level1.json", LevelJson({stage, stage}));
    MakeGlobals(10);
    hud = engine->world.CreateGameObject("HUD")->AddComponent<GameUIManager>();
  }
  // A bare object is enough, because the tests look only at its active flag.
  df::GameObject* Button(const std::string& name) { return engine->world.CreateGameObject(name); }
  df::Text* Label(const std::string& name) { return engine->world.CreateGameObject(name)->AddComponent<df::Text>(); }

  GameUIManager* hud = nullptr;
};

// With 120 coins earned and a multiplier of 3, the bonus is 120 * (3 - 1) = 240 and the label
// shows 120 + 240 = 360.
TEST_F(HudTest, DoublingPaysTheMultiplierLessOneAndShowsTheDayTotal) {
  StartLevel();
  df::Text* endOfDay = Label("EndOfDay");
  hud->endOfTheDayCoinCountTexts.emplace_back(endOfDay);
  gpm->SetCoins(CoinCounter::targetKill, 120);
  gpm->UpdateCoinCount();
  hud->doubleCoinMultiplayer = 3;
  // Read after UpdateCoinCount, so the difference checked below is the bonus alone.
  const int before = globals->gameData->coinCount;
  hud->DoubleCoinEarned();
  EXPECT_EQ(gpm->Coins(CoinCounter::videoBonus), 240);
  EXPECT_EQ(globals->gameData->coinCount, before + 240);
  EXPECT_EQ(endOfDay->text, "360");
}

// Both cases set noItemOffer, so the ammo and grenade buttons must be hidden in each; only the
// stage decides whether the continue button shows, hidden at stage 0 and shown at stage 1.
TEST_F(HudTest, GameOverLowersDifficultyAndOffersByStage) {
  struct Case {
    int stage;
    bool noItemOffer;
    bool continueShown;
  } cases[] = {{0, true, false}, {1, true, true}};
  for (const Case& c : cases) {
    StartLevel();
    df::GameObject* cont = Button("Continue");
    hud->justContinueBtn = cont;
    hud->extraAmmoVideoBtns = {Button("Ammo0"), Button("Ammo1")};
    hud->extraGrenadeVideoBtns = {Button("Grenade0"), Button("Grenade1")};
    gpm->Level()->stageIndex = c.stage;
    gpm->Level()->noItemOffer = c.noItemOffer;
    globals->gameData->difficulty = 2;
    gpm->SetCoins(CoinCounter::accurateShot, 5);
    gpm->SetCoins(CoinCounter::levelCompleted, 50);  // never paid on a game over
    // Read anew in each case, because the globals outlive the level and keep the 5 coins paid by
    // the case before.
    const int coins = globals->gameData->coinCount;
    hud->GameOver(1);
    EXPECT_TRUE(gpm->levelFinished);
    EXPECT_EQ(globals->gameData->difficulty, 0);
    EXPECT_EQ(globals->gameData->coinCount, coins + 5);
    EXPECT_EQ(cont->activeSelf(), c.continueShown) << "stage " << c.stage;
    for (const auto& b : hud->extraAmmoVideoBtns) EXPECT_FALSE(b->activeSelf());
    for (const auto& b : hud->extraGrenadeVideoBtns) EXPECT_FALSE(b->activeSelf());
    // The level and its manager go before the next case starts its own; the HUD and globals stay.
    engine->world.DestroyImmediate(&gpm->Level()->gameObject());
    engine->world.DestroyImmediate(&gpm->gameObject());
  }
}

// The second request replaces the first, so the magazine reward arrives and the grenade count
// stays put.
TEST_F(HudTest, TwoRewardsWithinTheDelayDeliverOnlyTheSecondOnce) {
  StartLevel();
  RewardGate* gate = engine->world.CreateGameObject("Gate")->AddComponent<RewardGate>();
  const int grenades = globals->gameData->grenadeCount;
  gate->ShowRewarded(&hud->gameObject(), "ExtraGrenadeBtnExecute");
  Frames(3);
  gate->ShowRewarded(&hud->gameObject(), "ExtraAmmoBtnExecute");
  // Counted from the first request: 3 + 6 frames at 1/60 s.
  Frames(6);  // 0.15 s: nothing yet
  EXPECT_FALSE(globals->gameData->doubleMagazine);
  Frames(60);
  EXPECT_TRUE(globals->gameData->doubleMagazine);
  EXPECT_EQ(globals->gameData->grenadeCount, grenades);
  EXPECT_TRUE(gate->_callBackFunction.empty());
  // A level start drops whatever was still pending.
  gate->_callBackFunction = "ExtraGrenadeBtnExecute";
  gate->_callBackObject = &hud->gameObject();
  // The gate is an object of its own and survives this, so its fields are still set when the next
  // level starts.
  engine->world.DestroyImmediate(&gpm->Level()->gameObject());
  engine->world.DestroyImmediate(&gpm->gameObject());
  StartLevel();
  EXPECT_TRUE(gate->_callBackFunction.empty());
  EXPECT_FALSE(gate->_callBackObject);
}

}  // namespace
}  // namespace leveltest
