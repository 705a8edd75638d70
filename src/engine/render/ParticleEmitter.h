#pragma once
// CPU particle simulation behind the ParticleSystem component. It owns a pool of
// `maxParticles` slots sized once, and its own seeded generator so effects never shift
// the game's random sequence.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

namespace df {

struct ColorKey {
  float time;  // 0..1 of a particle's life
  glm::vec4 color;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("color", color);
  }
};

struct Particle {
  glm::vec3 position;  // world space
  glm::vec3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  glm::vec4 startColor{1.0f};
};

enum class EmitterShape { Point, Sphere, Cone };

struct ParticleSettings {
  float duration = 5.0f;  // one cycle of emission
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  glm::vec2 startLifetime{5.0f, 5.0f};  // min, max seconds
  glm::vec2 startSpeed{5.0f, 5.0f};
  glm::vec2 startSize{1.0f, 1.0f};
  glm::vec4 startColor{1.0f};
  float gravityModifier = 0.0f;
  float emissionRate = 10.0f;  // particles per second
  int burstCount = 0;          // emitted at once when a cycle starts
  int maxParticles = 1000;
  EmitterShape shape = EmitterShape::Cone;
  float shapeAngle = 25.0f;  // cone half angle, degrees
  float shapeRadius = 1.0f;
  std::vector<ColorKey> colorOverLifetime;  // multiplies startColor; empty = white
  glm::vec2 sizeOverLifetime{1.0f, 1.0f};   // multiplier at birth, at death
  bool additive = false;
  std::uint32_t seed = 1;

  template <class V>
  void Fields(V& v) {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("emissionRate", emissionRate);
    v("burstCount", burstCount);
    v("maxParticles", maxParticles);
    v("shape", shape);
    v("shapeAngle", shapeAngle);
    v("shapeRadius", shapeRadius);
    v("colorOverLifetime", colorOverLifetime);
    v("sizeOverLifetime", sizeOverLifetime);
    v("additive", additive);
    v("seed", seed);
  }
};

class ParticleEmitter {
 public:
  ParticleEmitter();
  explicit ParticleEmitter(const ParticleSettings& settings);

  ParticleSettings settings;

  // Resizes the pool to settings.maxParticles; call after changing it.
  void ApplySettings();

  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count, const glm::mat4& emitterToWorld);
  // Advances by dt seconds; the emitter's pose places new particles.
  void Simulate(float dt, const glm::mat4& emitterToWorld);

  bool isPlaying() const { return _playing; }
  bool isEmitting() const { return _playing && !_stopping; }
  // True while anything is still visible or will be.
  bool IsAlive() const { return _playing || _count > 0; }
  int particleCount() const { return _count; }
  float time() const { return _time; }
  const Particle* particles() const { return _pool.data(); }

  glm::vec4 ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;
  static glm::vec4 EvaluateGradient(const std::vector<ColorKey>& keys, float t);

 private:
  float Random01();
  float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Random01(); }
  void Spawn(const glm::mat4& emitterToWorld);

  std::vector<Particle> _pool;
  int _count = 0;
  bool _playing = false;
  bool _stopping = false;
  float _time = 0.0f;        // within the current cycle, after the delay
  float _delayLeft = 0.0f;
  float _emitCarry = 0.0f;   // fractional particles owed by the rate
  bool _burstDone = false;
  std::uint64_t _rng;
};

}  // namespace df
