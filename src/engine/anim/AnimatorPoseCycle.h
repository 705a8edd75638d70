#pragma once
// Steps an animator through a list of parameter settings, one every `stepSeconds` of game
// time, looping: a character shown on its own (a line-up, a menu backdrop) moves through
// its poses without the game code that normally drives it. A step is a list of settings
// separated by spaces: "Name" pulls a trigger, "Name=true" / "Name=false" sets a bool,
// "Name=0.5" sets a float.
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"

namespace df {

class Animator;

class AnimatorPoseCycle : public Component {
  DF_COMPONENT(AnimatorPoseCycle)
 public:
  Ref<Animator> animator;  // empty: the animator on this object
  float stepSeconds = 2.0f;
  std::vector<std::string> steps;

  template <class V> void Fields(V& v) {
    v("animator", animator);
    v("stepSeconds", stepSeconds);
    v("steps", steps);
  }

  void Start() override;
  void Update() override;
  int currentStep() const { return _step; }

  // Applies one step's settings; unknown names are ignored, as the animator does.
  static void Apply(Animator& animator, const std::string& step);

 private:
  int _step = -1;
  float _elapsed = 0.0f;
};

}  // namespace df
