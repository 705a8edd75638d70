#pragma once
// The full-screen fader and scene loader. Every scene change goes through it: fade to black
// ("IN"), load, fade from black ("OUT"). The fade-in animation ends in the GoToScene event.
#include <string>

#include "engine/core/Component.h"

namespace df {
class UiAnimator;
class Text;
}

class Black : public df::Component {
  DF_COMPONENT(Black)
 public:
  df::Ref<df::UiAnimator> blackAnimator;
  df::Ref<df::GameObject> loading;
  df::Ref<df::Text> loadingText;
  std::string sceneName;

  template <class V> void Fields(V& v) {
    v("blackAnimator", blackAnimator);
    v("loading", loading);
    v("loadingText", loadingText);
    v("sceneName", sceneName);
  }
  template <class V> void Handlers(V& v) {
    v("BlackIn", &Black::BlackIn);
    v("BlackOut", &Black::BlackOut);
    v("BlackDef", &Black::BlackDef);
    v("OpenScene", &Black::OpenScene);
    v("GotoScene", &Black::GotoScene);
  }

  void BlackIn(const std::string& scene);
  void BlackOut();
  void BlackDef();
  void OpenScene(const std::string& scene);
  void GotoScene();

 private:
  df::GameObject* FaderObject();
  df::Routine LoadRoutine();
};
