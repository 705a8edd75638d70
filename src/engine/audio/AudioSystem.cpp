/*
 * Ties the audio backend to the engine's frame: the constructor opens a backend and hooks in, and
 * Present then feeds it the listener, the sources and the elapsed time, in that order.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace df {

void RegisterAudioTypes(TypeRegistry& types) {
  types.Add<AudioSource>();
  types.Add<AudioListener>();
}

AudioSystem::AudioSystem(Engine& engine, AudioBackendKind kind) : _engine(engine) {
  // Only Auto becomes Silent, so a headless engine that names a kind still has that kind passed to
  // Open.
  if (engine.headless() && kind == AudioBackendKind::Auto) kind = AudioBackendKind::Silent;
  _kind = AudioDevice::Open(kind, &_detail);
  AudioDevice::Backend().SetListenerGain(AudioListener::volume());
  RegisterAudioTypes(engine.types);
  engine.AddSystem(*this);
  engine.SetService<AudioSystem>(this);
}

AudioSystem::~AudioSystem() {
  _engine.RemoveSystem(*this);
  _engine.SetService<AudioSystem>(nullptr);
}

void AudioSystem::Present() {
  AudioBackend& b = AudioDevice::Backend();
  if (AudioListener* l = AudioListener::active()) {
    const Transform& t = l->transform();
    b.SetListener(glm::vec3(t.position()), glm::vec3(t.forward()), glm::vec3(t.up()));
  }
  // Sources push before Update, so it advances time with this frame's fields.
  AudioSource::SyncAll();
  b.Update(_engine.time.unscaledDeltaTime);
}

}  // namespace df
