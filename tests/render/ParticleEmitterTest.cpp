/*
 * Steps particle emitters by hand with chosen time steps and checks how many particles live, where
 * they are and when emission ends. Settings come from one helper and are adjusted per test; an
 * emitter is then started with Play and advanced with Simulate, which also takes the emitter's
 * pose. No engine or clock is involved, so the counts follow from rate times simulated time.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ParticleEmitter.h"

namespace {

using namespace df;

const glm::mat4 kIdentity(1.0f);

// Particles live 10 seconds, longer than the tests using this lifetime simulate, so none dies
// while they count.
ParticleSettings Steady(float rate, int max) {
  ParticleSettings s;
  s.emissionRate = rate;
  s.maxParticles = max;
  s.startLifetime = {10, 10};
  s.duration = 5;
  return s;
}

TEST(ParticleEmitter, EmitsAtTheRateAcrossFrameSizesAndRespectsTheCap) {
  for (float dt : {0.02f, 0.016f, 0.1f}) {
    ParticleEmitter e(Steady(30, 1000));
    e.Play();
    // Two seconds at any step: 0.016 needs 125 frames, and 30 a second gives 60 particles.
    int frames = int(std::lround(2.0f / dt));
    for (int i = 0; i < frames; ++i) e.Simulate(dt, kIdentity);
    EXPECT_NEAR(e.particleCount(), 60, 1) << "dt " << dt;
  }
  ParticleEmitter capped(Steady(100, 25));
  capped.Play();
  // Two seconds at 100 a second would make 200 particles; the cap holds them at 25.
  for (int i = 0; i < 100; ++i) capped.Simulate(0.02f, kIdentity);
  EXPECT_EQ(capped.particleCount(), 25);
}

TEST(ParticleEmitter, NonLoopingStopsAfterDurationAndDiesOutLoopingGoesOn) {
  ParticleSettings s = Steady(10, 100);
  s.looping = false;
  s.duration = 1;
  s.startLifetime = {0.5f, 0.5f};
  ParticleEmitter once(s);
  once.Play();
  for (int i = 0; i < 50; ++i) once.Simulate(0.02f, kIdentity);  // 1 s
  EXPECT_FALSE(once.isEmitting());
  // 0.6 seconds more outlasts the 0.5 second lifetime, so the last particle is gone and playing
  // ends too.
  for (int i = 0; i < 30; ++i) once.Simulate(0.02f, kIdentity);
  EXPECT_EQ(once.particleCount(), 0);
  EXPECT_FALSE(once.isPlaying());

  s.looping = true;
  ParticleEmitter loop(s);
  loop.Play();
  for (int i = 0; i < 250; ++i) loop.Simulate(0.02f, kIdentity);  // 5 cycles
  EXPECT_TRUE(loop.isEmitting());
  EXPECT_NEAR(loop.particleCount(), 5, 1);  // 10/s living 0.5 s
}

TEST(ParticleEmitter, StopLetsParticlesFinishUnlessCleared) {
  ParticleEmitter e(Steady(50, 100));
  e.Play();
  for (int i = 0; i < 10; ++i) e.Simulate(0.02f, kIdentity);
  int alive = e.particleCount();
  ASSERT_GT(alive, 0);
  e.Stop();
  // At 50 a second this step would add one particle, so an unchanged count shows that emission
  // stopped.
  e.Simulate(0.02f, kIdentity);
  EXPECT_EQ(e.particleCount(), alive);
  EXPECT_TRUE(e.IsAlive());
  e.Stop(true);
  EXPECT_EQ(e.particleCount(), 0);
  EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, BurstStartDelayColourOverLifeAndEmitterPose) {
  ParticleSettings s = Steady(0, 10);
  s.burstCount = 3;
  s.startDelay = 0.1f;
  // No speed and a point shape keep the particles exactly at the emitter's position.
  s.startSpeed = {0, 0};
  s.shape = EmitterShape::Point;
  s.startLifetime = {1, 1};
  s.colorOverLifetime = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
  ParticleEmitter e(s);
  e.Play();
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), {4, 5, 6});
  e.Simulate(0.05f, pose);
  EXPECT_EQ(e.particleCount(), 0);  // still in the delay
  // 0.11 seconds in all, just past the 0.1 delay. The rate is 0, so the three particles are the
  // burst.
  e.Simulate(0.06f, pose);
  ASSERT_EQ(e.particleCount(), 3);
  EXPECT_EQ(e.particles()[0].position, glm::vec3(4, 5, 6));
  for (int i = 0; i < 25; ++i) e.Simulate(0.02f, pose);  // about half a life
  glm::vec4 c = e.ColorAt(e.particles()[0]);
  EXPECT_NEAR(c.x, 0.5f, 0.03f);
  EXPECT_NEAR(c.z, 0.5f, 0.03f);
  EXPECT_NEAR(c.w, 0.5f, 0.03f);
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  ParticleSettings s = Steady(40, 100);
  s.shape = EmitterShape::Sphere;
  s.startSpeed = {1, 3};
  // Both emitters have the same settings, seed included, so their random directions and speeds
  // must match.
  ParticleEmitter a(s), b(s);
  a.Play();
  b.Play();
  for (int i = 0; i < 20; ++i) {
    a.Simulate(0.02f, kIdentity);
    b.Simulate(0.02f, kIdentity);
  }
  ASSERT_EQ(a.particleCount(), b.particleCount());
  for (int i = 0; i < a.particleCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
}

}  // namespace
