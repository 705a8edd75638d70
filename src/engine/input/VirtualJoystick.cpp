/*
 * Turns one finger's drag into a stick vector. TryBegin claims the finger and fixes the origin,
 * Move measures from there, and End or Reset frees the stick.
 */
#include "engine/input/VirtualJoystick.h"

#include <algorithm>

namespace df {

bool VirtualJoystick::InRegion(glm::vec2 pos, glm::vec2 screenSize) const {
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return false;
  if (pos.x < 0.0f || pos.y < 0.0f || pos.x > screenSize.x || pos.y > screenSize.y) return false;
  if (pos.y > screenSize.y * settings.maxStartHeight) return false;
  float half = screenSize.x * 0.5f;
  return settings.leftHand ? pos.x >= half : pos.x < half;
}

bool VirtualJoystick::TryBegin(int fingerId, glm::vec2 pos, glm::vec2 screenSize) {
  if (active() || !InRegion(pos, screenSize)) return false;
  _finger = fingerId;
  _origin = pos;
  _value = glm::vec2(0.0f);
  return true;
}

void VirtualJoystick::Move(int fingerId, glm::vec2 pos) {
  if (fingerId != _finger) return;
  // The floor of 1 avoids dividing by a zero radius.
  float r = std::max(settings.radius, 1.0f);
  glm::vec2 d = (pos - _origin) / r;
  float len = glm::length(d);
  if (len > 1.0f) d /= len;  // the knob stops at the rim; direction still counts
  // Uses the length from before the clamp. With radius 110 and dead zone 0.05, a 4 pixel drag
  // reads as zero, while 55 pixels gives 0.5.
  _value = len < settings.deadZone ? glm::vec2(0.0f) : d;
}

void VirtualJoystick::End(int fingerId) {
  if (fingerId == _finger) Reset();
}

void VirtualJoystick::Reset() {
  _finger = -1;
  _value = glm::vec2(0.0f);
}

}  // namespace df
