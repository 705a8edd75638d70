#pragma once
// Keyboard and gamepad reach for the interface: arrows (and the d-pad, bound to them) move a
// focus between the buttons that can be pressed, Return (the pad's A) presses the focused one.
// Only buttons that a tap at their centre would reach take focus, so a panel over the screen
// keeps focus inside itself. The focus shows as a ring once a key has moved it, and hides
// again at the next touch.
#include <vector>
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace df {

class Button;
class Input;

class UiFocus {
 public:
  struct Candidate {
    Ref<Button> button;
    UiRect screenRect;
  };

  // Rebuilt at every layout: the buttons drawn this frame that take input, in draw order.
  void BeginLayout() { _candidates.clear(); }
  void AddCandidate(Button& b, const UiRect& screenRect) { _candidates.push_back({Ref<Button>(&b), screenRect}); }

  // Reads this frame's keys; `reachable` tells whether a tap at a point would land on a button.
  template <class Reach> void Navigate(Input& in, const Reach& reachable);

  Button* focused() const;
  bool ringShown() const { return _shown && focused(); }
  // Screen rectangle of the focused button at the last layout.
  UiRect focusRect() const;
  void Hide() { _shown = false; }

 private:
  bool Live(const Candidate& c, const auto& reachable) const;
  const Candidate* Find(const Button* b) const;
  const Candidate* PickFirst(const auto& reachable) const;
  const Candidate* Step(const Candidate& from, glm::vec2 dir, const auto& reachable) const;

  std::vector<Candidate> _candidates;
  Ref<Button> _focus;
  bool _shown = false;
};

}  // namespace df

#include "engine/ui/UiFocusImpl.h"
