#pragma once
// The on-screen stick: it appears where a finger goes down in its half of the screen
// (left, or right for left-handed players) and reports the drag from that point as a
// vector in the unit disc. Pure math over screen pixels; Input feeds it touches and the
// UI draws it from origin() and knob().
#include <cstdint>
#include <glm/glm.hpp>

namespace df {

struct VirtualJoystickSettings {
  bool enabled = true;      // off while no on-screen stick is shown
  float radius = 110.0f;    // pixels of drag for full deflection
  float deadZone = 0.05f;   // fraction of the radius that still reads as rest
  bool leftHand = false;    // stick on the right half instead of the left
  float maxStartHeight = 1.0f;  // fraction of screen height a touch may start below
};

class VirtualJoystick {
 public:
  VirtualJoystickSettings settings;

  // True when a touch at `pos` may start the stick (right half of the screen, etc.).
  bool InRegion(glm::vec2 pos, glm::vec2 screenSize) const;
  // Takes the finger if the stick is free and the position is in its region.
  bool TryBegin(int fingerId, glm::vec2 pos, glm::vec2 screenSize);
  void Move(int fingerId, glm::vec2 pos);
  void End(int fingerId);
  void Reset();

  bool active() const { return _finger >= 0; }
  int fingerId() const { return _finger; }
  glm::vec2 origin() const { return _origin; }
  glm::vec2 knob() const { return _origin + _value * settings.radius; }
  // -1..1 on each axis, inside the unit disc; zero at rest.
  glm::vec2 value() const { return _value; }

 private:
  int _finger = -1;
  glm::vec2 _origin{0.0f};
  glm::vec2 _value{0.0f};
};

}  // namespace df
