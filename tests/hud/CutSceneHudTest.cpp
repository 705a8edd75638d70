// The depot's arrival cut scene takes the controls off the HUD and gives them back as play
// left them when it ends.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/ui/CanvasGroup.h"
#include "game/level/EventingScript.h"

namespace hudtest {
namespace {

TEST(CutSceneHud, TheDepotArrivalHidesTheControlsUntilItEnds) {
  LevelRun run("cutscene", 11, 11);
  LevelManager& lm = *run.gpm->Level();
  ASSERT_GE(lm.stages.size(), 2u);
  lm.stageIndex = 1;
  run.gpm->StageSetup(true);
  run.h.Frames(2);
  df::Transform* gate = run.gpm->Level()->transform().Find("Stage2/StageObjects/AtGate");
  ASSERT_NE(gate, nullptr);
  EventingScript* arrival = gate->gameObject().GetComponent<EventingScript>();
  ASSERT_NE(arrival, nullptr);

  GameUIManager& hud = *run.hud;
  ASSERT_TRUE(hud.defaultTouch && hud.reloadBtnCanvas && hud.handPointerMovement && hud.pickAmmoInfo && hud.GrenadeBtn);
  df::GameObject& stick = *hud.defaultTouch;
  df::GameObject& reload = hud.reloadBtnCanvas->gameObject();
  // Play as it stood when the player reached the gate: the stick up, a hint still asking.
  hud.handPointerMovement->SetActive(true);
  ASSERT_TRUE(stick.activeSelf() && reload.activeSelf());

  arrival->ExecuteEvents();
  run.h.Frames(1);
  EXPECT_FALSE(run.player->run);
  EXPECT_TRUE(hud.CutSceneControls());
  EXPECT_FALSE(stick.activeSelf()) << "the stick moves nobody during the cut scene";
  EXPECT_FALSE(reload.activeSelf());
  EXPECT_FALSE(hud.handPointerMovement->activeSelf());
  EXPECT_FALSE(hud.GrenadeBtn->gameObject().activeSelf());
  // What play asks for meanwhile waits for the end.
  hud.ShowPickAmmoInfo(true);
  hud.HideMovementHint();
  EXPECT_FALSE(hud.pickAmmoInfo->activeSelf());

  run.Seconds(6.5f);  // the timeline's last step hands the player back
  EXPECT_TRUE(run.player->run);
  EXPECT_FALSE(hud.CutSceneControls());
  EXPECT_TRUE(stick.activeSelf());
  EXPECT_TRUE(reload.activeSelf());
  EXPECT_TRUE(hud.pickAmmoInfo->activeSelf());
  EXPECT_FALSE(hud.handPointerMovement->activeSelf()) << "hidden during the cut scene, so it stays hidden";
}

}  // namespace
}  // namespace hudtest
