#pragma once
#include <glm/glm.hpp>

namespace df {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger (or the mouse) as the game sees it: screen pixels, origin bottom left.
struct Touch {
  int fingerId = 0;             // small, stable while the finger is down
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // moved since last frame
  glm::vec2 startPosition{0.0f};  // where it went down
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace df
