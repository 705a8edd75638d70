#pragma once
// Shows, one after another, the reminders that came due while the game was closed, as a short
// toast over the interface. Runs in real time, so a paused game still shows them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class NotificationToast : public df::Component {
  DF_COMPONENT(NotificationToast)
 public:
  df::Ref<df::GameObject> panel;
  df::Ref<df::Text> label;
  float showSeconds = 4.0f;

  template <class V> void Fields(V& v) {
    v("panel", panel);
    v("label", label);
    v("showSeconds", showSeconds);
  }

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
