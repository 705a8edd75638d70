#pragma once
// Tells the player, once a run and for a few seconds, that progress is not being saved (a
// full disk, a read-only folder, another copy of the game holding the save folder). The log
// says the same with the details; this is for whoever only looks at the screen.
#include <string>

#include "game/hud/ScreenToast.h"

class SaveNotice : public ScreenToast {
  DF_COMPONENT(SaveNotice)
 public:
  SaveNotice() { showSeconds = 6.0f; }

  void Awake() override;
  void Update() override;

  // The words shown for a reason given by the save: the reason without the paths.
  static std::string Message(const std::string& problem);

 private:
  bool _shown = false;
  double _hideAt = 0.0;
};
