/*
 * Simulates particles in a fixed pool whose first _count slots are the living ones. Simulate ages
 * and moves those, then spends the step on delay, bursts and rate emission through Emit and Spawn.
 * Stopping is gradual: _stopping ends emission, and _playing drops once the pool is empty.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace df {

ParticleEmitter::ParticleEmitter() : ParticleEmitter(ParticleSettings{}) {}

// The added 1 gives seed 0 a non-zero state; xorshift would stay at zero forever.
ParticleEmitter::ParticleEmitter(const ParticleSettings& s) : settings(s), _rng(s.seed * 0x9E3779B97F4A7C15ull + 1) {
  ApplySettings();
}

void ParticleEmitter::ApplySettings() {
  int cap = std::max(0, settings.maxParticles);
  _pool.resize(std::size_t(cap));
  // Shrinking the pool discards the living particles beyond the new end.
  _count = std::min(_count, cap);
}

float ParticleEmitter::Random01() {
  // xorshift64*: small, fast and reproducible from the seed.
  _rng ^= _rng >> 12;
  _rng ^= _rng << 25;
  _rng ^= _rng >> 27;
  std::uint64_t r = _rng * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return float(r >> 40) / float(1 << 24);
}

void ParticleEmitter::Play() {
  // An emitter that is winding down passes this test and starts a new cycle, keeping its living
  // particles.
  if (_playing && !_stopping) return;
  _playing = true;
  _stopping = false;
  _time = 0.0f;
  _delayLeft = settings.startDelay;
  _emitCarry = 0.0f;
  _burstDone = false;
}

void ParticleEmitter::Stop(bool clear) {
  if (_playing) _stopping = true;
  if (clear) Clear();
  if (_count == 0) _playing = false;
}

void ParticleEmitter::Clear() { _count = 0; }

void ParticleEmitter::Spawn(const glm::mat4& m) {
  // A full pool drops the new particle.
  if (_count >= int(_pool.size())) return;
  Particle& p = _pool[std::size_t(_count++)];
  glm::vec3 localPos(0.0f), localDir(0, 0, 1);
  switch (settings.shape) {
    case EmitterShape::Point:
      localDir = glm::vec3(0, 0, 1);
      break;
    case EmitterShape::Sphere: {
      float z = Random01() * 2.0f - 1.0f, a = Random01() * glm::two_pi<float>();
      float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      localDir = glm::vec3(r * std::cos(a), r * std::sin(a), z);
      // The cube root spreads positions evenly through the volume; without it they would crowd the
      // centre.
      localPos = localDir * settings.shapeRadius * std::cbrt(Random01());
      break;
    }
    case EmitterShape::Cone: {
      // The clamp keeps the tangent below finite and positive.
      float half = glm::radians(std::clamp(settings.shapeAngle, 0.0f, 89.0f));
      float a = Random01() * glm::two_pi<float>();
      float rr = std::sqrt(Random01());
      glm::vec2 disc(std::cos(a) * rr, std::sin(a) * rr);
      localPos = glm::vec3(disc * settings.shapeRadius, 0.0f);
      // Directions spread with the distance from the axis, as a cone emitter does.
      localDir = glm::normalize(glm::vec3(disc * std::tan(half), 1.0f));
      break;
    }
  }
  p.position = glm::vec3(m * glm::vec4(localPos, 1.0f));
  // A w of 0 leaves out translation, and normalising keeps the emitter's scale from changing the
  // speed.
  glm::vec3 dir = glm::vec3(m * glm::vec4(localDir, 0.0f));
  float len = glm::length(dir);
  dir = len > 0.0f ? dir / len : glm::vec3(0, 1, 0);
  p.velocity = dir * Range(settings.startSpeed);
  p.age = 0.0f;
  // The floor keeps ColorAt and SizeAt from dividing by zero.
  p.lifetime = std::max(1e-3f, Range(settings.startLifetime));
  p.size = Range(settings.startSize);
  p.startColor = settings.startColor;
}

void ParticleEmitter::Emit(int count, const glm::mat4& m) {
  for (int i = 0; i < count; ++i) Spawn(m);
}

void ParticleEmitter::Simulate(float dt, const glm::mat4& m) {
  if (dt <= 0.0f) return;
  // Age and move the living, compacting the pool so live particles stay in front.
  const glm::vec3 gravity = glm::vec3(0, -9.81f, 0) * settings.gravityModifier;
  int live = 0;
  for (int i = 0; i < _count; ++i) {
    Particle p = _pool[std::size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // `live` never passes i, so no unread particle is overwritten.
    _pool[std::size_t(live++)] = p;
  }
  _count = live;

  if (_playing && !_stopping) {
    float step = dt;
    if (_delayLeft > 0.0f) {
      // With 0.03 s of delay left and a 0.1 s step, 0.07 s remains for emission.
      float used = std::min(_delayLeft, step);
      _delayLeft -= used;
      step -= used;
    }
    while (step > 0.0f && _playing && !_stopping) {
      if (!_burstDone) {
        Emit(settings.burstCount, m);
        _burstDone = true;
      }
      float duration = std::max(1e-3f, settings.duration);
      float slice = std::min(step, duration - _time);
      // At 10 a second and 0.016 s steps, 0.16 accrues each time; the seventh reaches 1.12, emits
      // one and carries 0.12.
      _emitCarry += settings.emissionRate * slice;
      int n = int(_emitCarry);
      _emitCarry -= float(n);
      Emit(n, m);
      _time += slice;
      step -= slice;
      // The margin stops rounding from leaving a sliver of a cycle.
      if (_time >= duration - 1e-6f) {
        if (settings.looping) {
          _time = 0.0f;
          _burstDone = false;
        } else {
          _stopping = true;
        }
      }
    }
  }
  if (_stopping && _count == 0) {
    _playing = false;
    _stopping = false;
  }
}

// Keys must be in ascending time. Between keys at 0.2 and 0.6, t = 0.3 mixes in a quarter of the
// second.
glm::vec4 ParticleEmitter::EvaluateGradient(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return glm::vec4(1.0f);
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return glm::mix(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

glm::vec4 ParticleEmitter::ColorAt(const Particle& p) const {
  return p.startColor * EvaluateGradient(settings.colorOverLifetime, p.age / p.lifetime);
}

float ParticleEmitter::SizeAt(const Particle& p) const {
  float t = p.age / p.lifetime;
  return p.size * glm::mix(settings.sizeOverLifetime.x, settings.sizeOverLifetime.y, t);
}

}  // namespace df
