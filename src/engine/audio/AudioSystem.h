#pragma once
// The audio phase of the frame: opens the device, pushes source fields and the listener's
// place to the backend, and advances the backend by the real frame time (the silent backend
// keeps time only this way, so headless runs still know when a sound has ended).
#include "engine/audio/AudioDevice.h"
#include "engine/core/EngineSystem.h"

namespace df {

class Engine;
class TypeRegistry;

void RegisterAudioTypes(TypeRegistry& types);

class AudioSystem final : public EngineSystem {
public:
  // Headless engines get the silent backend; others try the device first. Registers the
  // component types and hooks into the engine's frame.
  explicit AudioSystem(Engine& engine, AudioBackendKind kind = AudioBackendKind::Auto);
  ~AudioSystem() override;

  AudioBackendKind kind() const { return _kind; }
  const std::string& detail() const { return _detail; }

  void Present() override;

private:
  Engine& _engine;
  AudioBackendKind _kind;
  std::string _detail;
};

}  // namespace df
