// The player's modes show on the HUD through its intents, whatever widgets stand for them.
#include "CharacterFixture.h"
#include "StandInSession.h"
#include "engine/ui/RectTransform.h"

namespace chartest {
namespace {

class PlayerHud : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    session = std::make_unique<dftest::StandInSession>(*engine);
    player = Make("Player")->AddComponent<PlayerController>();
    // `PlayerController::Setup()` normally fills this in. It needs a full rig and is not run here,
    // so the field is set by hand.
    player->_myTransform = &player->transform();
    session->player = player;
    df::GameObject* hudRoot = Make("HUD");
    hud = hudRoot->AddComponent<GameUIManager>();
    session->hud = hud;
    crosshair = Make("Crosshair", hudRoot);
    hud->FpsTargetIndicator = crosshair->AddComponent<df::RectTransform>();
    hud->defaultTouch = defaultTouch = Make("DefaultTouch", hudRoot);
    hud->fpsTouch = fpsTouch = Make("FpsTouch", hudRoot);
    hud->fpsCrouch = fpsCrouch = Make("FpsCrouch", hudRoot);
  }
  void TearDown() override {
    // The session was built over the fixture's engine, so it is released before the base class
    // tears down.
    session.reset();
    CharacterFixture::TearDown();
  }

  std::unique_ptr<dftest::StandInSession> session;
  PlayerController* player = nullptr;
  GameUIManager* hud = nullptr;
  df::GameObject *crosshair = nullptr, *defaultTouch = nullptr, *fpsTouch = nullptr, *fpsCrouch = nullptr;
};

TEST_F(PlayerHud, FirstPersonPlaySwapsTheTouchControlsAndBack) {
  player->FPSModeEnter();
  EXPECT_TRUE(crosshair->activeSelf());
  EXPECT_FALSE(defaultTouch->activeSelf());
  EXPECT_TRUE(fpsTouch->activeSelf());
  EXPECT_TRUE(fpsCrouch->activeSelf()) << "crouching is the ride's to offer";
  df::Vec3 aim;
  EXPECT_TRUE(hud->FpsAimPoint(aim));

  player->FPSModeExit();
  EXPECT_FALSE(crosshair->activeSelf());
  EXPECT_TRUE(defaultTouch->activeSelf());
  EXPECT_FALSE(fpsTouch->activeSelf());
  EXPECT_FALSE(fpsCrouch->activeSelf());
}

TEST_F(PlayerHud, ARideBoardedDuringACutSceneShowsItsControlsWhenTheCutSceneEnds) {
  player->CutSceneEnter();
  EXPECT_FALSE(defaultTouch->activeSelf());
  // The ride starts while the cut scene still hides the controls. The HUD must hold the mode back
  // and apply it on `CutSceneExit()`, since nothing calls `FPSModeEnter()` a second time.
  player->FPSModeEnter();
  EXPECT_FALSE(fpsTouch->activeSelf());
  EXPECT_FALSE(crosshair->activeSelf());
  EXPECT_FALSE(fpsCrouch->activeSelf());

  player->CutSceneExit();
  EXPECT_FALSE(defaultTouch->activeSelf()) << "the ride has no use for the move stick";
  EXPECT_TRUE(fpsTouch->activeSelf());
  EXPECT_TRUE(crosshair->activeSelf());
  EXPECT_TRUE(fpsCrouch->activeSelf());
}

TEST_F(PlayerHud, AHudWithoutTheWidgetsTakesTheSameCalls) {
  GameUIManager* bare = Make("BareHUD")->AddComponent<GameUIManager>();
  // The session now hands out a HUD with none of its widget fields filled, so each call below
  // meets empty references.
  session->hud = bare;
  player->FPSModeEnter();
  player->FPSModeExit();
  player->CutSceneEnter();
  player->CutSceneExit();
  bare->ShowOutOfAmmo(true);
  // Asking for the warning is not enough: without a widget to show it, the HUD still reports it as
  // not shown.
  EXPECT_FALSE(bare->OutOfAmmoShown());
  EXPECT_FALSE(bare->GrenadeButtonLocked());
  df::Vec3 aim;
  EXPECT_FALSE(bare->FpsAimPoint(aim));
}

}  // namespace
}  // namespace chartest
