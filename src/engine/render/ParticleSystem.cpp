/*
 * Ties a ParticleEmitter to a component's life, registering it while enabled and passing the
 * object's current matrix to place new particles.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/ComponentType.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace df {

DF_COMPONENT_IMPL(ParticleSystem)

void ParticleSystem::Awake() { _emitter.ApplySettings(); }

void ParticleSystem::OnEnable() {
  RenderRegistry<ParticleSystem>::Add(this);
  _emitter.ApplySettings();
  if (_emitter.settings.playOnAwake) {
    _emitter.Clear();
    // With the pool already cleared, Stop ends playback at once; otherwise Play would return early
    // on an emitter still running.
    _emitter.Stop();
    _emitter.Play();
  }
}

void ParticleSystem::OnDisable() {
  _emitter.Stop(true);
  RenderRegistry<ParticleSystem>::Remove(this);
}

ParticleSystem::~ParticleSystem() { RenderRegistry<ParticleSystem>::Remove(this); }

void ParticleSystem::Emit(int count) { _emitter.Emit(count, transform().localToWorldMatrix()); }

void ParticleSystem::Simulate(float dt) { _emitter.Simulate(dt, transform().localToWorldMatrix()); }

}  // namespace df
