/*
 * Starts repeating calls on waking that switch the light on and off or vary its brightness. The
 * calls go by name, so the strings must match those in Handlers.
 */
#include "game/props/LightScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(LightScript)

void LightScript::Awake() {
  _light = GetComponent<df::Light>();
  // The object's id goes into the seed so that different lights do not flicker in step.
  _flicker.Seed(0x11A7u + gameObject().id().index);
  if (blink) InvokeRepeating("BlinkLight", 0.5f, 0.1f);
  if (flame) InvokeRepeating("FlameLight", 0.5f, 0.1f);
  if (_light) defaultInst = _light->intensity;
}

void LightScript::FlameLight() {
  // Varies around the starting intensity, not the last value, so it cannot drift: a start of 2
  // stays between 1 and 3.
  if (_light) _light->intensity = _flicker.Range(defaultInst * 0.5f, defaultInst * 1.5f);
}

void LightScript::BlinkLight() {
  if (!_light) return;
  // An on light goes out now and then; an off one soon comes back.
  const bool on = _light->enabled();
  const int roll = _flicker.Range(0, on ? 10 : 2);
  if (roll == 0) _light->SetEnabled(!on);
}
