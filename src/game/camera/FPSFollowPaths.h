#pragma once
// The first-person rail: carries the carrier object (and with it the player) from point to
// point, waiting at each for its timer, for the listed characters to die, for the next
// stage's trigger or, where a point offers peeking spots, for the player to crouch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/camera/FPSfollowPath.h"

class PlayerController;

class FPSFollowPaths : public df::Component {
  DF_COMPONENT(FPSFollowPaths)
 public:
  df::Ref<df::GameObject> nextStageTrigger;
  std::vector<df::Ref<FPSfollowPath>> followPaths;
  df::Ref<df::GameObject> followObj;
  df::Ref<df::GameObject> targetObj;
  bool paused = false;
  df::Ref<PlayerController> playerController;
  int currentPathIndex = 0;
  float waitTime = 0.0f;
  df::Ref<FPSfollowPath> currentPath;
  bool subPath = false;
  bool arrived = false;
  bool startM = false;
  bool checkingComplete = false;

  template <class V> void Fields(V& v) {
    v("nextStageTrigger", nextStageTrigger);
    // Run-time state, declared so inspectors and the console can read it.
    v("paused", paused);
    v("currentPathIndex", currentPathIndex);
    v("waitTime", waitTime);
    v("arrived", arrived);
    v("startM", startM);
  }
  template <class V> void Handlers(V& v) {
    v("Setup", &FPSFollowPaths::Setup);
    v("StartMovement", &FPSFollowPaths::StartMovement);
  }

  void Setup();
  void StartMovement();
  void SetCurrentPath(FPSfollowPath* fPSfollowPath);

  // Fills the point list from the direct children; also run by Awake.
  void CollectPoints();

  void Awake() override;
  void Update() override;

 private:
  bool TriggerShown() const;
  void ResolveChecks(FPSfollowPath& main);
  void GoToPath(FPSfollowPath& main, FPSfollowPath& current);
};
