#pragma once
// The process's one sound output. Opened once at start-up: --headless asks for the silent
// backend; otherwise OpenAL is tried and the silent backend takes over when no device opens,
// so the game logic never learns which one runs.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace df {

enum class AudioBackendKind { Auto, Silent, OpenAL, OpenALLoopback };

class AudioDevice {
public:
  // Replaces any open backend. Auto and OpenAL fall back to silent (detail says why);
  // returns the kind of backend actually opened.
  static AudioBackendKind Open(AudioBackendKind kind, std::string* detail = nullptr);
  // For tests that build their own backend.
  static void Install(std::unique_ptr<AudioBackend> backend);
  static void Close();
  static bool IsOpen();
  // Opens the silent backend on first use, so components never meet a missing device.
  static AudioBackend& Backend();
  // Once per frame with the unscaled frame time (the engine's audio phase).
  static void Update(double realDt);
  // Changes whenever the backend is replaced: voices made under another one are gone.
  static uint64_t Generation();
};

}  // namespace df
