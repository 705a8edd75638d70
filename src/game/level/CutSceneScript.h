#pragma once
// A scripted cut scene, started (or ended, with exitCutScene) by the event on its own object:
// the player hands over control, the camera takes the scene's set-up and the timeline plays.
// The timeline's own events hand control back through a second script.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/camera/CamSetup.h"

namespace df {
class TimelinePlayer;
}
class GamePlayManager;

class CutSceneScript : public df::Component {
  DF_COMPONENT(CutSceneScript)
 public:
  df::Ref<GamePlayManager> gamePlayManager;
  bool exitCutScene = false;
  df::Ref<df::TimelinePlayer> cutScene;
  CamSetup camSetup;

  template <class V> void Fields(V& v) {
    v("exitCutScene", exitCutScene);
    v("cutScene", cutScene);
    v("camSetup", camSetup);
  }
  template <class V> void Handlers(V& v) { v("CutSceneProc", &CutSceneScript::CutSceneProc); }

  void SetupCS(GamePlayManager* gpm);
  void CutSceneProc();
};
