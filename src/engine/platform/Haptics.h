#pragma once
// The haptic facility. Phones vibrate; the desktop maps the same requests onto gamepad
// rumble (two motors: low frequency for weight, high frequency for sharpness) and does
// nothing when no pad is attached. One process-wide facility with a global on/off switch.
#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace df {

class Haptics {
public:
  // Preset kinds, in the order the game stores them.
  enum class Preset : int {
    Selection = 0, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, None
  };
  struct Rumble {
    uint16_t low = 0, high = 0;  // motor strengths 0..65535
    uint32_t ms = 0;             // 0 = nothing to play
  };

  static Haptics& Get();

  // Opens SDL's controller subsystem and every attached pad; safe to call again.
  bool Initialize();
  void Shutdown();
  bool initialized() const { return _initialized; }

  void SetActive(bool active) { _active = active; }
  bool active() const { return _active; }

  void PlayPreset(Preset kind);
  void PlayTransient(float intensity, float sharpness);
  void PlayContinuous(float intensity, float sharpness, float duration);

  // Pads come and go: feed controller events from the platform loop, or call Refresh.
  void HandleEvent(const SDL_Event& e);
  void Refresh();
  int padCount() const { return int(_pads.size()); }

  // The mapping, pure so it can be checked without hardware.
  static Rumble ForPreset(Preset kind);
  static Rumble ForTransient(float intensity, float sharpness);
  static Rumble ForContinuous(float intensity, float sharpness, float duration);

  // Requests made (on or off) and rumbles actually handed to pads.
  int requestCount() const { return _requests; }
  int rumbleCount() const { return _rumbles; }
  const Rumble& lastRumble() const { return _last; }

private:
  void Send(const Rumble& r);

  bool _initialized = false;
  bool _active = true;  // until the settings apply the saved switch
  std::vector<_SDL_GameController*> _pads;
  int _requests = 0, _rumbles = 0;
  Rumble _last;
};

}  // namespace df
