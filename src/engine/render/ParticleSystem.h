#pragma once
// A particle effect on an object, drawn as camera-facing billboards. Showing its object
// restarts the effect when it plays on awake, which is how pooled effects are replayed.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextureRef.h"

DF_ENUM_NAMES(df::EmitterShape, "Point", "Sphere", "Cone")

namespace df {

class ParticleSystem : public Component {
  DF_COMPONENT(ParticleSystem)
 public:
  TextureRef texture;  // empty: a soft round dot

  template <class V>
  void Fields(V& v) {
    v("main", _emitter.settings);
    v("texture", texture);
  }

  ParticleSettings& main() { return _emitter.settings; }
  void Play() { _emitter.Play(); }
  void Stop(bool clear = false) { _emitter.Stop(clear); }
  void Clear() { _emitter.Clear(); }
  void Emit(int count);
  bool isPlaying() const { return _emitter.isPlaying(); }
  bool isEmitting() const { return _emitter.isEmitting(); }
  bool IsAlive() const { return _emitter.IsAlive(); }
  int particleCount() const { return _emitter.particleCount(); }
  const ParticleEmitter& emitter() const { return _emitter; }

  // Advanced by the render system once a frame with the scaled frame time.
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;

 private:
  ParticleEmitter _emitter;
};

}  // namespace df
