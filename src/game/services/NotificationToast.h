#pragma once
// Shows, one after another, the reminders that came due while the game was closed, as a short
// toast over the interface. Runs in real time, so a paused game still shows them.
#include <string>
#include <vector>

#include "game/hud/ScreenToast.h"

class NotificationToast : public ScreenToast {
  DF_COMPONENT(NotificationToast)
 public:
  void Start() override;
  void Update() override;

  // Queues a toast; the platform's missed reminders come in at start.
  void Show(const std::string& text);
  bool showing() const { return _shownFor >= 0.0f; }
  const std::vector<std::string>& waiting() const { return _waiting; }

 private:
  void Next();

  std::vector<std::string> _waiting;
  float _shownFor = -1.0f;  // negative: nothing shown
};
