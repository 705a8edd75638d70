#pragma once
#include "engine/core/Component.h"

// The back key opens and closes the panel asking whether to quit.
class ExitScript : public df::Component {
  DF_COMPONENT(ExitScript)
 public:
  df::Ref<df::GameObject> exitPanel;

  template <class V> void Fields(V& v) { v("exitPanel", exitPanel); }
  template <class V> void Handlers(V& v) {
    v("OpenClosePanel", &ExitScript::OpenClosePanel);
    v("ExitTheGame", &ExitScript::ExitTheGame);
  }

  void Awake() override;
  void Update() override;
  void OpenClosePanel();
  void ExitTheGame();
};
