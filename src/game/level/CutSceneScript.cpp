/*
 * Either returns control to the player, or takes it away, sets the camera and plays a timeline,
 * depending on one flag.
 */
#include "game/level/CutSceneScript.h"

#include "engine/anim/TimelinePlayer.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/camera/CamFollow.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(CutSceneScript)

void CutSceneScript::SetupCS(GamePlayManager* gpm) { gamePlayManager = gpm; }

void CutSceneScript::CutSceneProc() {
  // Covers a script whose SetupCS was not called before its event.
  if (!gamePlayManager) gamePlayManager = df::TheWorld().FindObjectOfType<GamePlayManager>();
  GamePlayManager* gpm = gamePlayManager.Get();
  PlayerController* player = gpm ? gpm->Player() : nullptr;
  if (exitCutScene) {
    if (player) player->CutSceneExit();
    // The ending script leaves the camera and timeline untouched.
    return;
  }
  if (player) player->CutSceneEnter();
  if (CamFollow* cam = gpm ? gpm->FollowCamera() : nullptr) cam->SetCamControlValues(camSetup);
  if (df::TimelinePlayer* timeline = cutScene.Get()) timeline->Play();
}
