/*
 * Maps presets, taps and continuous effects to a strength for each of two motors and a duration,
 * then sends that to every open controller. The For functions only compute, and the Play functions
 * pass their result to Send. Refresh keeps the list of pads and does nothing until Initialize has
 * succeeded; a pad plugged in later is used only after HandleEvent or another Refresh has picked
 * it up.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace df {

namespace {

uint16_t Motor(float v) { return uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }

// Sharpness moves the energy from the heavy motor to the light one; a little of each always
// runs, since one motor alone feels like a fault rather than a hit.
Haptics::Rumble Shape(float intensity, float sharpness, uint32_t ms) {
  intensity = std::clamp(intensity, 0.0f, 1.0f);
  sharpness = std::clamp(sharpness, 0.0f, 1.0f);
  Haptics::Rumble r;
  if (intensity <= 0.0f || ms == 0) return r;
  // With sharpness s the low motor gets 1 - 0.7s of the intensity and the high one 0.3 + 0.7s.
  // HeavyImpact (1.0, 0.3) gives 0.79 and 0.51, about 51773 and 33423 out of 65535.
  r.low = Motor(intensity * (1.0f - 0.7f * sharpness));
  r.high = Motor(intensity * (0.3f + 0.7f * sharpness));
  r.ms = ms;
  return r;
}

}  // namespace

Haptics& Haptics::Get() {
  static Haptics h;
  return h;
}

bool Haptics::Initialize() {
  if (!_initialized) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    _initialized = true;
  }
  Refresh();
  return true;
}

void Haptics::Shutdown() {
  // Pads are closed while the subsystem they belong to is still up.
  for (SDL_GameController* p : _pads) SDL_GameControllerClose(p);
  _pads.clear();
  if (_initialized) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  _initialized = false;
}

void Haptics::Refresh() {
  if (!_initialized) return;
  _pads.erase(std::remove_if(_pads.begin(), _pads.end(),
                             [](SDL_GameController* p) {
                               if (SDL_GameControllerGetAttached(p)) return false;
                               SDL_GameControllerClose(p);
                               return true;
                             }),
              _pads.end());
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The index i can shift as devices come and go, so open pads are matched by instance id.
    // Without the match each Refresh would list a pad again and Send would rumble it twice.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool open = false;
    for (SDL_GameController* p : _pads)
      open |= SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    if (open) continue;
    if (SDL_GameController* p = SDL_GameControllerOpen(i)) _pads.push_back(p);
  }
}

void Haptics::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) Refresh();
}

Haptics::Rumble Haptics::ForPreset(Preset kind) {
  switch (kind) {
    case Preset::Selection: return Shape(0.25f, 0.9f, 20);
    case Preset::Success: return Shape(0.5f, 0.5f, 120);
    case Preset::Warning: return Shape(0.7f, 0.4f, 160);
    case Preset::Failure: return Shape(0.9f, 0.3f, 250);
    case Preset::LightImpact: return Shape(0.35f, 0.6f, 40);
    case Preset::MediumImpact: return Shape(0.6f, 0.5f, 70);
    case Preset::HeavyImpact: return Shape(1.0f, 0.3f, 100);
    case Preset::RigidImpact: return Shape(0.8f, 1.0f, 30);
    case Preset::SoftImpact: return Shape(0.4f, 0.1f, 50);
    case Preset::None: break;
  }
  return {};
}

Haptics::Rumble Haptics::ForTransient(float intensity, float sharpness) {
  // A sharp tap is short; a dull one lasts a little longer so it can be felt at all.
  float s = std::clamp(sharpness, 0.0f, 1.0f);
  // Sharpness 1 gives 30 ms, 0.5 gives 65 ms and 0 gives 100 ms.
  return Shape(intensity, sharpness, uint32_t(std::lround(30.0f + 70.0f * (1.0f - s))));
}

Haptics::Rumble Haptics::ForContinuous(float intensity, float sharpness, float duration) {
  // Written as a negation so that NaN is rejected along with zero and negative durations.
  if (!(duration > 0.0f)) return {};
  // Durations are capped at 30 seconds, so 45 seconds becomes 30000 ms.
  return Shape(intensity, sharpness, uint32_t(std::lround(std::min(duration, 30.0f) * 1000.0f)));
}

void Haptics::PlayPreset(Preset kind) { Send(ForPreset(kind)); }
void Haptics::PlayTransient(float intensity, float sharpness) { Send(ForTransient(intensity, sharpness)); }
void Haptics::PlayContinuous(float intensity, float sharpness, float duration) {
  Send(ForContinuous(intensity, sharpness, duration));
}

void Haptics::Send(const Rumble& r) {
  // Counted before the switch is checked, so a request shows even when nothing plays. _rumbles
  // counts per pad: one request accepted by two pads adds two.
  ++_requests;
  if (!_active || r.ms == 0) return;
  for (SDL_GameController* p : _pads) {
    if (SDL_GameControllerRumble(p, r.low, r.high, r.ms) == 0) {
      ++_rumbles;
      _last = r;
    }
  }
}

}  // namespace df
