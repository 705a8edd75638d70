// Effects of the sound table: impacts, bodies, zombies, interface, weather.
#include <map>

#include "Recipes.h"

namespace sb {

namespace {
// Vowel formants (F1, F2, F3) for the vocal sounds.
const float kA[3] = {800, 1150, 2900}, kO[3] = {450, 800, 2830}, kU[3] = {325, 700, 2530},
            kE[3] = {400, 1600, 2700}, kI[3] = {280, 2250, 2890}, kUh[3] = {600, 1000, 2500},
            kAe[3] = {660, 1700, 2400};
}  // namespace

// Decays run until they are inaudible (7 time constants, -60 dB): cutting one short clicks.
Buf Thump(Ctx& c, float f0, float f1, float dur, float tau, float sweepTau) {
  // dur is only a minimum. A call with dur 0.08 and tau 0.02 gets 0.141 s, so callers that need an
  // exact length must choose tau to fit.
  Buf b(Samples(std::max(dur, 0.001f + 7 * tau), c.rate));
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    float f = f1 + (f0 - f1) * std::exp(-t / sweepTau);
    // Summing the phase keeps the wave continuous while the pitch slides from f0 to f1. sweepTau
    // sets how fast it slides and must not be zero.
    ph += f / c.rate;
    b[i] = float(std::sin(kTau * ph)) * AD(t, 0.001f, tau);
  }
  return b;
}

Buf NoiseHit(Ctx& c, float dur, float lpHz, float hpHz, float tau, float attack) {
  // As in Thump, the decay may stretch the clip: attack 0.05 and tau 0.08 need 0.61 s even if dur
  // asks for 0.35.
  Buf b(Samples(std::max(dur, attack + 7 * tau), c.rate));
  Biquad lp, hp;
  lp.Set(Biquad::LP, lpHz, 0.707, c.rate);
  hp.Set(Biquad::HP, hpHz, 0.707, c.rate);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    b[i] = hp.Run(lp.Run(c.rng.Noise())) * AD(t, attack, tau);
  }
  return b;
}

Buf Vocal(Ctx& c, float f0a, float f0b, float dur, const float* fa, const float* fb, float breath, float attack,
          float release, float jitter, float growl) {
  Buf b(Samples(dur, c.rate));
  Osc glott, trem;
  // Source and filter model of a voice: one buzzing source feeds three parallel band-passes, one
  // for each formant. fa and fb must each point to three frequencies, and dur must be above zero.
  Biquad f[3];
  float gains[3] = {1.0f, 0.6f, 0.3f};
  float jit = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate, u = t / dur;
    if (i % 64 == 0) {
      // Smoothed noise, renewed every 64 samples, makes the pitch drift like a living throat.
      // Fresh noise on each sample would turn into hiss instead.
      jit = jit * 0.8f + 0.2f * c.rng.Noise();
      // The formants glide in a straight line from the first vowel to the second over the clip.
      // The first pass comes at sample 0, so the filters are set before they run.
      for (int k = 0; k < 3; ++k) f[k].Set(Biquad::BP, fa[k] + (fb[k] - fa[k]) * u, 6.0 + k * 2, c.rate);
    }
    float f0 = (f0a + (f0b - f0a) * u) * (1 + jitter * jit);
    // A growl is a sub-harmonic flutter on the voice: roughness in the zombies' throats.
    float g = 1.0f;
    // With growl 0.4 the gain flutters between 0.6 and 1. The rate is half the pitch plus an
    // offset that follows the jitter, so the roughness is not quite regular.
    if (growl > 0) g = 1 - growl * (0.5f + 0.5f * trem.Sine(f0 * 0.5 + 23 * jit, c.rate));
    float src = glott.Saw(f0, c.rate) * g + breath * c.rng.Noise();
    float y = 0;
    for (int k = 0; k < 3; ++k) y += f[k].Run(src) * gains[k];
    // The fade starts at dur - release, so release should not exceed dur.
    b[i] = y * ASR(t, attack, dur - release, release);
  }
  // Each voice leaves at the same peak whatever its vowels and breath, so the callers' mix gains
  // mean the same for all of them.
  Normalize(b, 0.8f);
  return b;
}

Buf Modal(Ctx& c, const std::vector<float>& freqs, const std::vector<float>& taus, const std::vector<float>& amps,
          float dur) {
  // taus and amps are read with the index of freqs, so they need at least as many entries. Unlike
  // Thump, dur is exact here and the decays do not extend it.
  Buf b(Samples(dur, c.rate));
  for (size_t k = 0; k < freqs.size(); ++k) {
    // One random start phase for each partial varies the attack between hits that share the same
    // frequencies.
    double ph = c.rng.Uniform();
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / c.rate;
      b[i] += amps[k] * float(std::sin(kTau * (ph + freqs[k] * t))) * AD(t, 0.0003f, taus[k]);
    }
  }
  return b;
}

namespace {

// Takes its own copy, scales it to the peak and only then trims, so the trim sees the clip at its
// final level. Recipes that reuse a finished clip therefore mix from a known peak.
Buf Finish(Buf b, int rate, float peak = 0.89f) {
  Normalize(b, peak);
  TrimTail(b, rate);
  return b;
}

// --- impacts ------------------------------------------------------------------------

Buf Ricochet(Ctx& c) {
  Buf b = NoiseHit(c, 0.08f, 6000, 800, 0.012f);
  MixInto(b, Thump(c, 300, 120, 0.08f, 0.02f), 0, 0.4f);
  // The variant decides, not the rng, so a set of numbered variants alternates evenly between
  // whine and dust.
  if (c.variant % 2 == 0) {  // half of them whine off into the distance
    float f0 = c.rng.Range(2600, 3600), f1 = f0 * c.rng.Range(0.45f, 0.6f), dur = c.rng.Range(0.35f, 0.6f);
    Buf w(Samples(dur, c.rate));
    Osc o, v;
    for (size_t i = 0; i < w.size(); ++i) {
      float t = float(i) / c.rate, u = t / dur;
      // The pitch falls by equal ratios in equal times, which the ear hears as a steady slide.
      // From 3000 to 1500 Hz it passes 2121 Hz halfway, where a straight line would be at 2250.
      float f = f0 * std::pow(f1 / f0, u) * (1 + 0.02f * v.Sine(31, c.rate));
      w[i] = o.Sine(f, c.rate) * ASR(t, 0.005f, dur * 0.3f, dur * 0.7f) * 0.35f;
    }
    MixInto(b, w, Samples(0.01f, c.rate));
  } else {
    MixInto(b, NoiseHit(c, 0.25f, 2500, 300, 0.06f), Samples(0.005f, c.rate), 0.5f);  // dust and grit
  }
  AddReverb(b, c.rate, 0.2f, 0.8f, 0.3f);
  return Finish(b, c.rate, 0.8f);
}

Buf ImpactPlastic(Ctx& c) {
  // One random base frequency moves all three partials together, so the object changes size but
  // keeps its material. The very short decays make it a dull click.
  float f = c.rng.Range(520, 820);
  Buf b = Modal(c, {f, f * 1.7f, f * 2.9f}, {0.03f, 0.02f, 0.012f}, {1, 0.5f, 0.25f}, 0.15f);
  MixInto(b, NoiseHit(c, 0.05f, 4000, 1200, 0.008f), 0, 0.6f);
  return Finish(b, c.rate);
}

Buf ImpactStoneWood(Ctx& c) {
  // The body of the blow is a low thump with filtered noise; five tiny bursts then land at random
  // within about 0.12 s.
  Buf b = Thump(c, 260, 110, 0.2f, 0.04f);
  MixInto(b, NoiseHit(c, 0.18f, 3000, 400, 0.03f), 0, 0.7f);
  // chips and grit scatter after the blow
  for (int k = 0; k < 5; ++k)
    MixInto(b, NoiseHit(c, 0.02f, 7000, 2000, 0.004f), Samples(c.rng.Range(0.01f, 0.12f), c.rate),
            c.rng.Range(0.1f, 0.3f));
  return Finish(b, c.rate);
}

Buf ImpactMetal(Ctx& c) {
  float f = c.rng.Range(380, 560);
  // Inharmonic plate partials ring far longer than the hit itself.
  Buf b = Modal(c, {f, f * 2.31f, f * 3.89f, f * 5.12f, f * 7.3f}, {0.35f, 0.25f, 0.18f, 0.1f, 0.06f},
                {1, 0.7f, 0.5f, 0.35f, 0.2f}, 0.9f);
  // The noise is louder than the ringing but decays with a 4 ms time constant, so it gives the
  // strike its edge without hiding the tone.
  MixInto(b, NoiseHit(c, 0.03f, 9000, 2500, 0.004f), 0, 1.2f);
  return Finish(b, c.rate);
}

Buf ImpactGlass(Ctx& c) {
  float f = c.rng.Range(2200, 3000);
  Buf b = Modal(c, {f, f * 1.52f, f * 2.37f, f * 3.1f}, {0.2f, 0.15f, 0.1f, 0.07f}, {1, 0.7f, 0.5f, 0.3f}, 0.5f);
  MixInto(b, NoiseHit(c, 0.03f, 12000, 4000, 0.005f), 0, 0.8f);
  return Finish(b, c.rate, 0.7f);
}

Buf Shatter(Ctx& c) {
  Buf b = NoiseHit(c, 0.1f, 12000, 2500, 0.03f);
  // Each shard's delay is a product of two random numbers, which crowds shards towards the start:
  // the average is about 0.21 s out of a possible 0.7.
  for (int k = 0; k < 28; ++k) {
    float f = c.rng.Range(2500, 7000);
    // Each shard gets its own generator seeded by one draw, so the main sequence does not depend
    // on how many numbers Modal uses.
    Ctx s{Rng(c.rng.Next()), c.rate, 0};
    MixInto(b, Modal(s, {f, f * 1.47f}, {0.05f, 0.03f}, {1, 0.5f}, 0.12f),
            Samples(c.rng.Range(0.0f, 0.7f) * c.rng.Range(0.2f, 1.0f), c.rate), c.rng.Range(0.1f, 0.35f));
  }
  return Finish(b, c.rate, 0.75f);
}

Buf WoodBreak(Ctx& c) {
  Buf b = Thump(c, 200, 90, 0.3f, 0.06f);
  for (int k = 0; k < 14; ++k)
    MixInto(b, NoiseHit(c, 0.05f, c.rng.Range(2500, 6000), 600, 0.01f), Samples(c.rng.Range(0.0f, 0.35f), c.rate),
            c.rng.Range(0.3f, 0.8f));
  return Finish(b, c.rate);
}

Buf MetalBreak(Ctx& c) {
  // Two separate strikes, each drawing its own base frequency, so the second at 0.12 s sounds like
  // another piece and not an echo.
  Buf b = ImpactMetal(c);
  MixInto(b, ImpactMetal(c), Samples(0.12f, c.rate), 0.5f);
  MixInto(b, NoiseHit(c, 0.4f, 3000, 300, 0.1f), 0, 0.4f);
  return Finish(b, c.rate);
}

Buf PlasticBreak(Ctx& c) {
  Buf b = ImpactPlastic(c);
  // Six quieter knocks, each with a newly drawn pitch, scatter up to 0.3 s after the first one.
  for (int k = 0; k < 6; ++k) MixInto(b, ImpactPlastic(c), Samples(c.rng.Range(0.03f, 0.3f), c.rate), 0.4f);
  return Finish(b, c.rate);
}

// --- bodies -------------------------------------------------------------------------

Buf Flesh(Ctx& c, float dur) {  // the wet part of a hit: resonant noise with a wobbling centre
  Buf b(Samples(dur, c.rate));
  Biquad bp;
  Osc wob;
  float base = c.rng.Range(500, 900);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    // The wobble oscillator advances once every 32 samples, so it is given rate / 32 to stay at 18
    // Hz; change both numbers together. The centre swings by half either way, so a base of 700
    // covers 350 to 1050 Hz.
    if (i % 32 == 0) bp.Set(Biquad::BP, base * (1 + 0.5f * wob.Sine(18, c.rate / 32)), 3.0, c.rate);
    b[i] = bp.Run(c.rng.Noise()) * AD(t, 0.002f, dur * 0.3f);
  }
  return b;
}

Buf EnemyHit(Ctx& c) {
  Buf b = Thump(c, 180, 70, 0.25f, 0.05f);
  MixInto(b, Flesh(c, 0.2f), 0, 1.4f);
  const float* v[3] = {kUh, kA, kE};
  float f0 = c.rng.Range(105, 135);
  // The cry starts 20 ms after the thump, so the blow is heard first and the voice reacts to it.
  // The variant chooses the opening vowel, and all of them close on kUh.
  MixInto(b, Vocal(c, f0 * 1.2f, f0, 0.22f, v[c.variant % 3], kUh, 0.15f, 0.01f, 0.1f), Samples(0.02f, c.rate), 0.7f);
  return Finish(b, c.rate);
}

Buf EnemyDeath(Ctx& c) {
  float f0 = c.rng.Range(100, 130), dur = c.rng.Range(0.6f, 0.9f);
  // The pitch falls to less than half: with f0 at 115 it slides from about 172 to 80 Hz. The fade
  // takes the last 60% of the cry.
  Buf b = Vocal(c, f0 * 1.5f, f0 * 0.7f, dur, kA, kO, 0.25f, 0.02f, dur * 0.6f, 0.04f, 0.15f);
  MixInto(b, Thump(c, 150, 60, 0.2f, 0.05f), 0, 0.8f);
  MixInto(b, Flesh(c, 0.15f), 0, 1.0f);
  return Finish(b, c.rate);
}

Buf EnemyDeathLong(Ctx& c) {  // the slow fall of the third death animation
  Buf b = EnemyDeath(c);
  // The extra fall lands at 0.7 s, on top of a death clip that is already levelled and trimmed.
  MixInto(b, Thump(c, 120, 45, 0.4f, 0.08f), Samples(0.7f, c.rate), 0.9f);
  return Finish(b, c.rate);
}

Buf BodyDrop(Ctx& c) {
  Buf b = Thump(c, 110, 40, 0.4f, 0.07f, 0.05f);
  MixInto(b, NoiseHit(c, 0.3f, 1200, 80, 0.05f), 0, 0.8f);
  MixInto(b, Thump(c, 90, 40, 0.25f, 0.05f), Samples(c.rng.Range(0.08f, 0.16f), c.rate), 0.5f);  // second bounce
  MixInto(b, NoiseHit(c, 0.35f, 5000, 1500, 0.08f, 0.05f), Samples(0.03f, c.rate), 0.12f);       // cloth
  return Finish(b, c.rate);
}

Buf PlayerHit(Ctx& c) {
  Buf b = Thump(c, 160, 60, 0.2f, 0.04f);
  MixInto(b, NoiseHit(c, 0.08f, 5000, 600, 0.015f), 0, 0.6f);
  float f0 = c.rng.Range(120, 150);
  const float* v[3] = {kUh, kAe, kA};
  MixInto(b, Vocal(c, f0 * 1.3f, f0 * 0.9f, 0.28f, v[c.variant % 3], kUh, 0.2f, 0.01f, 0.15f),
          Samples(0.01f, c.rate), 0.9f);
  return Finish(b, c.rate);
}

Buf PlayerDeath(Ctx& c) {
  float f0 = c.rng.Range(125, 145);
  // The release of 0.8 s out of 1.1 means the voice begins to fade after only 0.3 s, while its
  // pitch is still dropping.
  Buf b = Vocal(c, f0 * 1.6f, f0 * 0.6f, 1.1f, kA, kU, 0.3f, 0.02f, 0.8f, 0.05f, 0.1f);
  MixInto(b, Thump(c, 160, 50, 0.3f, 0.06f), 0, 0.8f);
  AddReverb(b, c.rate, 0.25f, 1.2f, 0.6f);
  return Finish(b, c.rate);
}

Buf Exhale(Ctx& c) {
  float dur = c.rng.Range(0.35f, 0.5f);
  Buf b(Samples(dur, c.rate));
  Biquad bp;
  bp.Set(Biquad::BP, c.rng.Range(900, 1400), 1.2, c.rate);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    b[i] = bp.Run(c.rng.Noise()) * ASR(t, 0.04f, dur * 0.3f, dur * 0.7f);
  }
  float f0 = c.rng.Range(110, 130);
  // A faint, breathy voice lies under the noise and ends earlier, at 60% of the length, so the
  // clip finishes as pure air.
  MixInto(b, Vocal(c, f0, f0 * 0.85f, dur * 0.6f, kUh, kUh, 0.6f, 0.03f, dur * 0.4f), 0, 0.3f);
  return Finish(b, c.rate, 0.6f);
}

Buf Heartbeat(Ctx& c) {
  Buf b(Samples(1.4f, c.rate), 0.0f);
  for (int beat = 0; beat < 2; ++beat) {
    // The thumps start at 0, 0.24, 0.75 and 0.99 s: two double beats, the second thump of each
    // softer and lower.
    size_t at = Samples(beat * 0.75f, c.rate);
    MixInto(b, Thump(c, 70, 42, 0.18f, 0.05f), at);
    MixInto(b, Thump(c, 60, 38, 0.16f, 0.045f), at + Samples(0.24f, c.rate), 0.7f);
  }
  Osc o;  // a low unease under the beat
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    // The hold and release end at 1.4 s, the length of the buffer, so the hum reaches silence
    // exactly at the end.
    b[i] += 0.08f * o.Sine(55, c.rate) * ASR(t, 0.3f, 0.9f, 0.5f);
  }
  return Finish(b, c.rate);
}

Buf MeleeBlow(Ctx& c) {
  Buf b = Thump(c, 200, 60, 0.25f, 0.05f);
  MixInto(b, NoiseHit(c, 0.04f, 8000, 1500, 0.006f), 0, 0.9f);
  MixInto(b, Flesh(c, 0.12f), Samples(0.003f, c.rate), 0.8f);
  return Finish(b, c.rate);
}

Buf Whoosh(Ctx& c, float dur, float f0, float f1, float q) {
  Buf b(Samples(dur, c.rate));
  Biquad bp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate, u = t / dur;
    if (i % 16 == 0) bp.Set(Biquad::BP, f0 * std::pow(f1 / f0, u), q, c.rate);
    // The 0.7 power moves the loudest point forward to about 37% of the clip. Squaring the sine
    // below makes both ends start and stop gently.
    float env = std::sin(float(kPi) * std::pow(u, 0.7f));
    b[i] = bp.Run(c.rng.Noise()) * env * env;
  }
  return b;
}

Buf MeleeSwing(Ctx& c) {
  return Finish(Whoosh(c, c.rng.Range(0.22f, 0.32f), c.rng.Range(500, 700), c.rng.Range(1800, 2600), 2.5f), c.rate, 0.7f);
}

Buf KnifeStrike(Ctx& c) {
  Buf b = Whoosh(c, 0.12f, 2000, 5000, 3);
  // The hit comes at 0.08 s, after the swing's loudest point near 0.045 s, so the blade is heard
  // moving before it lands.
  MixInto(b, Flesh(c, 0.15f), Samples(0.08f, c.rate), 1.2f);
  MixInto(b, Thump(c, 150, 80, 0.1f, 0.03f), Samples(0.08f, c.rate), 0.5f);
  return Finish(b, c.rate);
}

// --- explosives -------------------------------------------------------------------------

Buf Explosion(Ctx& c) {
  float dur = 2.8f;
  Buf b(Samples(dur, c.rate));
  Biquad lp;
  Brown br;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    // The cutoff collapses from 5200 towards 200 Hz with a time constant of 0.08 s, turning the
    // bright blast into a rumble.
    if (i % 32 == 0) lp.Set(Biquad::LP, 200 + 5000 * std::exp(-t / 0.08f), 0.8, c.rate);
    float n = lp.Run(c.rng.Noise() * 0.6f + br.Run(c.rng.Noise()) * 0.8f);
    b[i] = n * AD(t, 0.002f, 0.45f);
  }
  // With tau 0.35 this thump lasts about 2.45 s and carries the low end through most of the clip.
  MixInto(b, Thump(c, 90, 30, 1.2f, 0.35f, 0.15f), 0, 1.2f);
  MixInto(b, NoiseHit(c, 0.05f, 12000, 1000, 0.01f), 0, 0.8f);  // the crack of the blast front
  for (int k = 0; k < 40; ++k)  // debris raining down
    MixInto(b, NoiseHit(c, 0.03f, c.rng.Range(2000, 8000), 500, 0.006f),
            Samples(0.15f + c.rng.Range(0.0f, 1.6f) * c.rng.Range(0.3f, 1.0f), c.rate), c.rng.Range(0.03f, 0.12f));
  // Clipping comes after all layers are mixed, so they are pressed together as one blast, and
  // before the reverb, so the tail stays undistorted.
  SoftClip(b, 1.8f);
  AddReverb(b, c.rate, 0.35f, 1.6f, 1.0f);
  return Finish(b, c.rate, 0.95f);
}

Buf GrenadeBeep(Ctx& c) {
  Buf b(Samples(0.09f, c.rate));
  Osc o;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    b[i] = (o.Square(2700, c.rate, 0.5) * 0.4f) * ASR(t, 0.002f, 0.07f, 0.02f);
  }
  Biquad lp;
  lp.Set(Biquad::LP, 6000, 0.7, c.rate);
  // Filtering after the envelope rounds off both the harsh square harmonics and the quick edges of
  // the beep.
  for (float& x : b) x = lp.Run(x);
  return Finish(b, c.rate, 0.6f);
}

// --- pick-ups and interface ---------------------------------------------------------

Buf Bell(Ctx& c, float hz, float dur, float tau, float index = 1.5f) {  // two-operator FM bell
  Buf b(Samples(dur, c.rate));
  Osc car, mod;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    float env = AD(t, 0.002f, tau);
    float m = mod.Sine(hz * 3.5, c.rate) * index * env;
    // The push is added on every sample and shrinks with env. At the default index it is at most
    // about 0.006 of a cycle, and the tone settles into a plain sine as it decays.
    car.phase += m / (kTau * 40);  // phase modulation, kept gentle
    b[i] = car.Sine(hz, c.rate) * env;
  }
  return b;
}

Buf Pickup(Ctx& c) {
  Buf b = NoiseHit(c, 0.03f, 6000, 1500, 0.005f);
  MixInto(b, Bell(c, MidiHz(84), 0.4f, 0.12f), Samples(0.01f, c.rate), 0.6f);
  // The second bell is a fifth above the first and starts 70 ms later while the first still rings,
  // so the pair is heard as one rising signal.
  MixInto(b, Bell(c, MidiHz(91), 0.5f, 0.15f), Samples(0.08f, c.rate), 0.6f);
  return Finish(b, c.rate, 0.7f);
}

Buf Checkpoint(Ctx& c) {
  Buf b;
  const int notes[4] = {72, 76, 79, 84};
  // b starts out empty and relies on MixInto to extend it as each bell is added. The notes are 80
  // ms apart and overlap into a chord.
  for (int k = 0; k < 4; ++k) MixInto(b, Bell(c, MidiHz(float(notes[k])), 0.7f, 0.25f), Samples(k * 0.08f, c.rate), 0.5f);
  AddReverb(b, c.rate, 0.3f, 1.0f, 0.5f);
  return Finish(b, c.rate, 0.7f);
}

Buf UiClick(Ctx& c) {
  Buf b = Thump(c, 1800, 900, 0.04f, 0.008f, 0.01f);
  MixInto(b, NoiseHit(c, 0.01f, 9000, 3000, 0.002f), 0, 0.5f);
  return Finish(b, c.rate, 0.6f);
}

Buf PanelClose(Ctx& c) {
  // The sweep falls here, where PageFlip sweeps upwards; the direction is what tells closing from
  // turning.
  Buf b = Whoosh(c, 0.18f, 3000, 700, 2);
  MixInto(b, Thump(c, 900, 500, 0.05f, 0.01f), Samples(0.14f, c.rate), 0.6f);
  return Finish(b, c.rate, 0.6f);
}

Buf PageFlip(Ctx& c) {
  Buf b = Whoosh(c, 0.22f, 1500, 6000, 1.2f);
  MixInto(b, NoiseHit(c, 0.02f, 8000, 2000, 0.004f), Samples(0.18f, c.rate), 0.7f);
  return Finish(b, c.rate, 0.6f);
}

Buf StartConfirm(Ctx& c) {  // a bright major chord with a punch: the game begins
  Buf b = Thump(c, 180, 60, 0.3f, 0.08f);
  const int notes[4] = {60, 64, 67, 72};
  for (int k = 0; k < 4; ++k) {
    Buf s(Samples(0.9f, c.rate));
    Osc o1, o2;
    Biquad lp;
    float f = MidiHz(float(notes[k]));
    for (size_t i = 0; i < s.size(); ++i) {
      float t = float(i) / c.rate;
      if (i % 32 == 0) lp.Set(Biquad::LP, 800 + 5000 * std::exp(-t / 0.15f), 0.9, c.rate);
      s[i] = lp.Run(o1.Saw(f, c.rate) + o2.Saw(f * 1.006, c.rate)) * AD(t, 0.005f, 0.3f);
    }
    // Each note enters 20 ms after the one below it, so the chord is strummed slightly and does
    // not hit as a single block.
    MixInto(b, s, Samples(k * 0.02f, c.rate), 0.3f);
  }
  AddReverb(b, c.rate, 0.3f, 1.0f, 0.5f);
  return Finish(b, c.rate, 0.75f);
}

Buf WeaponSelect(Ctx& c) {
  Buf b = Modal(c, {1900, 3100, 4700}, {0.02f, 0.015f, 0.01f}, {1, 0.6f, 0.4f}, 0.08f);
  // Two metallic clicks 70 ms apart, the second lower and longer, with a soft thump under it, read
  // as a part sliding and then locking.
  MixInto(b, Modal(c, {1400, 2600, 4100}, {0.03f, 0.02f, 0.01f}, {1, 0.6f, 0.4f}, 0.1f), Samples(0.07f, c.rate), 0.9f);
  MixInto(b, Thump(c, 300, 150, 0.08f, 0.02f), Samples(0.07f, c.rate), 0.4f);
  return Finish(b, c.rate, 0.7f);
}

// --- weather -------------------------------------------------------------------------

Buf Thunder(Ctx& c) {
  float dur = 5.5f;
  Buf b(Samples(dur, c.rate));
  Brown br;
  Biquad lp;
  lp.Set(Biquad::LP, 400, 0.7, c.rate);
  // One random delay serves both the rumble's envelope and the crack below, so the two always
  // begin together.
  float crackAt = c.rng.Range(0.0f, 0.2f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate;
    // rolling: several swells of the rumble
    float roll = 0.6f + 0.4f * std::sin(float(kTau) * (0.6f + 0.2f * float(c.variant)) * t);
    b[i] = lp.Run(br.Run(c.rng.Noise())) * AD(t - crackAt, 0.08f, 1.6f) * roll * 2.5f;
  }
  MixInto(b, NoiseHit(c, 0.6f, 7000, 800, 0.15f), Samples(crackAt, c.rate), 0.5f);
  AddReverb(b, c.rate, 0.3f, 1.8f, 1.0f);
  return Finish(b, c.rate, 0.95f);
}

Buf Rain(Ctx& c) {
  size_t len = Samples(8.0f, c.rate), xf = Samples(0.25f, c.rate);
  Buf bed(len + xf);
  Pink pk;
  Biquad hp, lp;
  hp.Set(Biquad::HP, 600, 0.7, c.rate);
  lp.Set(Biquad::LP, 9000, 0.7, c.rate);
  for (float& x : bed) x = lp.Run(hp.Run(pk.Run(c.rng.Noise()))) * 0.5f;
  // The bed runs on past the loop; that overrun is faded into the start, so the last sample
  // steps into the first exactly as it stepped into the overrun.
  Buf b(len, 0.0f);
  for (size_t i = 0; i < len; ++i) b[i] = bed[i];
  for (size_t i = 0; i < xf; ++i) {
    float a = float(i) / float(xf);
    // At i = 0 this is bed[len], the sample that follows bed[len - 1] at the end of the loop. By
    // the end of the fade it is almost entirely the bed's own start.
    b[i] = bed[i] * a + bed[len + i] * (1 - a);
  }
  for (int k = 0; k < 900; ++k) {  // individual drops on roofs and puddles
    float f = c.rng.Range(1500, 6000);
    Ctx s{Rng(c.rng.Next()), c.rate, 0};
    // A drop placed near the end spills over into the start, so drops need no gap around the seam.
    MixWrap(b, Modal(s, {f}, {0.004f}, {1}, 0.02f), size_t(c.rng.Uniform() * len), c.rng.Range(0.02f, 0.12f));
  }
  // Returned without Finish: trimming the tail would shorten the loop and break the match between
  // its ends.
  return b;
}

Buf Wind(Ctx& c) {
  size_t len = Samples(10.0f, c.rate);
  Buf b(len);
  Pink pk;
  Biquad bp;
  for (size_t i = 0; i < len; ++i) {
    float t = float(i) / c.rate;
    // whole-number cycles over the loop keep the gusts continuous across the seam
    float u = float(kTau) * t / 10.0f;
    float gust = 0.55f + 0.3f * std::sin(u * 2 + 1) + 0.15f * std::sin(u * 5 + 2);
    // Stronger gusts are brighter as well as louder. gust runs within 0.1 to 1, so the centre
    // stays between 370 and 1000 Hz.
    if (i % 32 == 0) bp.Set(Biquad::BP, 300 + 700 * gust, 2.5, c.rate);
    b[i] = bp.Run(pk.Run(c.rng.Noise())) * gust;
  }
  // fold a crossfade over the seam of the filtered noise itself
  size_t xf = Samples(0.5f, c.rate);
  Buf head(b.begin(), b.begin() + xf);
  for (size_t i = 0; i < xf; ++i) {
    float a = float(i) / xf;
    // The last half second fades into a copy of the first half second, so the final sample is
    // nearly b[xf - 1]. The output then starts at b[xf], the next sample, and the loop closes at
    // 9.5 s.
    b[len - xf + i] = b[len - xf + i] * (1 - a) + head[i] * a;
  }
  Buf out(b.begin() + xf, b.end());
  Normalize(out, 0.7f);
  return out;
}

Buf Footstep(Ctx& c, float lp, float hp, float tau, float grit) {
  Buf b = Thump(c, 140, 60, 0.08f, 0.02f);
  for (float& x : b) x *= 0.5f;
  MixInto(b, NoiseHit(c, 0.08f, lp, hp, tau), 0, 1.0f);                                 // heel
  MixInto(b, NoiseHit(c, 0.06f, lp * 1.2f, hp, tau * 0.8f), Samples(c.rng.Range(0.05f, 0.07f), c.rate), 0.6f);  // toe
  // The grit count is cut to a whole number: 0.6 gives six grains and 0 gives none, which is how
  // FootstepWet leaves them out.
  for (int k = 0; k < int(grit * 10); ++k)
    MixInto(b, NoiseHit(c, 0.01f, 8000, 2500, 0.002f), Samples(c.rng.Range(0.0f, 0.1f), c.rate), 0.2f);
  return Finish(b, c.rate, 0.8f);
}

Buf FootstepDry(Ctx& c) { return Footstep(c, c.rng.Range(2500, 3500), 150, 0.012f, 0.6f); }

Buf FootstepSnow(Ctx& c) {  // crunch: a burst of tiny grains
  Buf b(Samples(0.22f, c.rate), 0.0f);
  // Sixty bursts of about 11 ms each merge into a crunch. Multiplying the random time by a second
  // factor thins them out towards the end of the step.
  for (int k = 0; k < 60; ++k)
    MixInto(b, NoiseHit(c, 0.006f, c.rng.Range(2000, 5000), 400, 0.0015f),
            Samples(c.rng.Range(0.0f, 0.16f) * c.rng.Range(0.5f, 1.0f), c.rate), c.rng.Range(0.2f, 0.6f));
  MixInto(b, Thump(c, 100, 50, 0.1f, 0.03f), 0, 0.4f);
  return Finish(b, c.rate, 0.8f);
}

Buf FootstepWet(Ctx& c) {
  Buf b = Footstep(c, 2000, 120, 0.015f, 0.0f);
  Buf s(Samples(0.2f, c.rate));
  Biquad bp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / c.rate;
    // The centre rises from 900 to 3400 Hz over 0.2 s, the upward chirp that makes a step sound
    // wet.
    if (i % 32 == 0) bp.Set(Biquad::BP, 900 + 2500 * t / 0.2f, 2.0, c.rate);
    s[i] = bp.Run(c.rng.Noise()) * AD(t, 0.01f, 0.05f);
  }
  MixInto(b, s, Samples(0.01f, c.rate), 1.0f);
  return Finish(b, c.rate, 0.8f);
}

// --- zombies -------------------------------------------------------------------------

Buf ZombieMoan(Ctx& c) {
  float f0 = c.rng.Range(70, 95), dur = c.rng.Range(1.2f, 1.8f);
  const float* v[3] = {kO, kU, kA};
  // Each moan opens on kUh and moves to the variant's vowel while the pitch sinks, under a long
  // fade that covers half of it.
  Buf b = Vocal(c, f0 * 1.1f, f0 * 0.8f, dur, kUh, v[c.variant % 3], 0.35f, 0.15f, dur * 0.5f, 0.08f, 0.4f);
  AddReverb(b, c.rate, 0.2f, 1.0f, 0.4f);
  return Finish(b, c.rate, 0.8f);
}

Buf ZombieGurgle(Ctx& c) {
  Buf b = ZombieMoan(c);
  Osc am;
  // A new rate is drawn for each sample, so the flutter averages about 11.5 Hz, with the gain
  // between 0.2 and 1. The number of draws depends on the moan's length, and so does the Flesh
  // noise that follows.
  for (float& x : b) x *= 0.6f + 0.4f * am.Sine(c.rng.Range(9, 14), c.rate);  // wet throat flutter
  MixInto(b, Flesh(c, 0.5f), Samples(0.2f, c.rate), 0.3f);
  return Finish(b, c.rate, 0.8f);
}

Buf ZombieSnarl(Ctx& c) {  // running: short panting snarls
  Buf b;
  float f0 = c.rng.Range(90, 120);
  // The first snarl starts at 0, the next after 0.28 to 0.36 s and the third after 0.56 to 0.72 s,
  // at gains 1, 0.8 and 0.6, like breath running out.
  for (int k = 0; k < 3; ++k)
    MixInto(b, Vocal(c, f0 * 1.3f, f0, 0.25f, kA, kUh, 0.6f, 0.02f, 0.12f, 0.1f, 0.6f),
            Samples(k * c.rng.Range(0.28f, 0.36f), c.rate), 1.0f - 0.2f * k);
  return Finish(b, c.rate, 0.8f);
}

Buf ZombieRoar(Ctx& c) {  // attack or standing up
  float f0 = c.rng.Range(95, 125), dur = c.rng.Range(0.7f, 1.0f);
  Buf b = Vocal(c, f0 * 0.8f, f0 * 1.4f, dur, kUh, kA, 0.5f, 0.03f, dur * 0.4f, 0.12f, 0.7f);
  // Clipping the voice before the reverb roughens the throat but leaves the room sound smooth.
  SoftClip(b, 2.5f);
  AddReverb(b, c.rate, 0.2f, 1.0f, 0.3f);
  return Finish(b, c.rate, 0.85f);
}

Buf ZombieHit(Ctx& c) {
  Buf b = Flesh(c, 0.25f);
  MixInto(b, Thump(c, 140, 60, 0.2f, 0.04f), 0, 0.7f);
  float f0 = c.rng.Range(80, 100);
  MixInto(b, Vocal(c, f0 * 1.2f, f0 * 0.8f, 0.4f, kA, kUh, 0.4f, 0.01f, 0.25f, 0.1f, 0.5f), Samples(0.03f, c.rate), 0.7f);
  return Finish(b, c.rate);
}

Buf ZombieBurst(Ctx& c) {  // blown apart
  Buf b = Thump(c, 120, 40, 0.5f, 0.12f);
  // Five wet layers at random moments within 0.3 s follow the deep thump, so the burst spreads out
  // instead of being a single hit.
  for (int k = 0; k < 5; ++k) MixInto(b, Flesh(c, 0.3f), Samples(c.rng.Range(0.0f, 0.3f), c.rate), 1.0f);
  MixInto(b, NoiseHit(c, 0.3f, 2500, 200, 0.08f), 0, 0.6f);
  return Finish(b, c.rate);
}

Buf PartDrop(Ctx& c) {
  Buf b = Thump(c, 130, 60, 0.18f, 0.04f);
  MixInto(b, Flesh(c, 0.15f), 0, 0.9f);
  return Finish(b, c.rate, 0.8f);
}

Buf Chewing(Ctx& c) {
  Buf b(Samples(1.6f, c.rate), 0.0f);
  for (int k = 0; k < 6; ++k) {
    MixInto(b, Flesh(c, 0.18f), Samples(k * 0.25f + c.rng.Range(0.0f, 0.05f), c.rate), c.rng.Range(0.6f, 1.0f));
    // A grunt joins every second bite, at 0, 0.5 and 1 s. The bites shift by up to 50 ms, so the
    // rhythm is not mechanical.
    if (k % 2 == 0) {
      float f0 = c.rng.Range(75, 95);
      MixInto(b, Vocal(c, f0, f0 * 0.9f, 0.3f, kUh, kO, 0.5f, 0.05f, 0.2f, 0.1f, 0.5f), Samples(k * 0.25f, c.rate), 0.3f);
    }
  }
  return Finish(b, c.rate, 0.8f);
}

Buf Scream(Ctx& c, float f0) {
  Buf b = Vocal(c, f0, f0 * 1.6f, 0.5f, kA, kAe, 0.3f, 0.03f, 0.1f, 0.05f, 0.0f);
  // The second half starts at 0.45 s, during the first half's fade, on the pitch and vowel where
  // the first one ends. The two overlap for 50 ms and pass for a single cry that rises and then
  // falls.
  MixInto(b, Vocal(c, f0 * 1.6f, f0 * 0.9f, 0.7f, kAe, kO, 0.35f, 0.02f, 0.5f, 0.06f, 0.1f), Samples(0.45f, c.rate), 1.0f);
  for (int k = 0; k < 4; ++k) MixInto(b, Flesh(c, 0.25f), Samples(0.3f + k * 0.22f, c.rate), 0.7f);
  AddReverb(b, c.rate, 0.2f, 1.0f, 0.5f);
  return Finish(b, c.rate, 0.9f);
}

Buf EnemyEaten(Ctx& c) { return Scream(c, c.rng.Range(150, 180)); }
// Shares Scream with the enemy version but draws from a higher range of pitches, 170 to 200
// instead of 150 to 180.
Buf PlayerEaten(Ctx& c) { return Scream(c, c.rng.Range(170, 200)); }

// --- stingers -------------------------------------------------------------------------

Buf SlowMotion(Ctx& c) {  // a deep downward sweep that sounds like time stretching
  float dur = 1.4f;
  Buf b(Samples(dur, c.rate));
  Osc o1, o2;
  Biquad lp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate, u = t / dur;
    // Drops two octaves at an even musical speed: 220 Hz at the start, 110 halfway and 55 at the
    // end.
    float f = 220 * std::pow(0.25f, u);
    if (i % 32 == 0) lp.Set(Biquad::LP, 3000 * (1 - u) + 200, 1.5, c.rate);
    b[i] = lp.Run(o1.Saw(f, c.rate) + o2.Saw(f * 1.01, c.rate)) * ASR(t, 0.15f, 0.7f, 0.7f);
  }
  // The thump's decay needs about 2.1 s, so it outlasts the 1.4 s sweep and carries the ending.
  MixInto(b, Thump(c, 80, 30, 1.0f, 0.3f, 0.2f), 0, 0.8f);
  AddReverb(b, c.rate, 0.4f, 1.5f, 0.8f);
  return Finish(b, c.rate, 0.85f);
}

Buf Strings(Ctx& c, const std::vector<int>& notes, float dur, float attack, float bright) {
  // Draws nothing from c.rng, so a given set of notes and rate yields the same clip for any seed.
  // Variation in the stingers comes from the layers mixed on top.
  Buf b(Samples(dur, c.rate), 0.0f);
  for (int n : notes) {
    float f = MidiHz(float(n));
    for (int d = 0; d < 3; ++d) {
      Osc o, vib;
      Biquad lp;
      lp.Set(Biquad::LP, f * bright, 0.7, c.rate);
      // Three copies at 0.996, 1 and 1.004 of the pitch give the spread of a section instead of a
      // single player.
      float det = 1 + 0.004f * (d - 1);
      for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / c.rate;
        b[i] += lp.Run(o.Saw(f * det * (1 + 0.003f * vib.Sine(5.5, c.rate)), c.rate)) *
                ASR(t, attack, dur * 0.5f, dur * 0.5f) * 0.2f;
      }
    }
  }
  return b;
}

Buf DeadComradeStinger(Ctx& c) {  // a tritone cluster: something is wrong
  // Notes 50 and 56 form the tritone, and 56 against 57 adds a rubbing semitone. The 10 ms attack
  // makes the chord strike at once.
  Buf b = Strings(c, {50, 56, 57, 62}, 1.6f, 0.01f, 5);
  MixInto(b, Thump(c, 70, 40, 0.6f, 0.2f), 0, 0.6f);
  AddReverb(b, c.rate, 0.4f, 1.5f, 0.8f);
  return Finish(b, c.rate, 0.8f);
}

Buf AlertStinger(Ctx& c) {  // a bright rising stab: you have been seen
  Buf b = Strings(c, {62, 69, 74}, 0.7f, 0.005f, 8);
  // The same chord three semitones higher enters 0.12 s later, while the first still sounds, which
  // makes the stab climb.
  Buf s = Strings(c, {65, 72, 77}, 0.6f, 0.005f, 8);
  MixInto(b, s, Samples(0.12f, c.rate), 1.0f);
  MixInto(b, NoiseHit(c, 0.15f, 8000, 2000, 0.03f), 0, 0.3f);
  AddReverb(b, c.rate, 0.35f, 1.2f, 0.6f);
  return Finish(b, c.rate, 0.8f);
}

Buf LockOn(Ctx& c) {
  // The low index of 0.5, a third of the default, keeps the modulation faint, so the two short
  // notes are closer to plain beeps.
  Buf b = Bell(c, MidiHz(88), 0.15f, 0.04f, 0.5f);
  MixInto(b, Bell(c, MidiHz(95), 0.2f, 0.06f, 0.5f), Samples(0.06f, c.rate), 0.8f);
  return Finish(b, c.rate, 0.5f);
}

// Maps recipe names to plain function pointers, so an entry must take only a Ctx. Helpers with
// extra parameters, such as Footstep and Scream, get in through wrappers. The map is built on the
// first call and shared afterwards; a new recipe has to be added here to be found.
const std::map<std::string, SfxFn>& Table() {
  static const std::map<std::string, SfxFn> t = {
      {"ricochet", Ricochet},         {"impactPlastic", ImpactPlastic}, {"impactStoneWood", ImpactStoneWood},
      {"impactMetal", ImpactMetal},   {"impactGlass", ImpactGlass},     {"breakGlass", Shatter},
      {"breakWood", WoodBreak},       {"breakMetal", MetalBreak},       {"breakPlastic", PlasticBreak},
      {"enemyHit", EnemyHit},         {"enemyDeath", EnemyDeath},       {"enemyDeathLong", EnemyDeathLong},
      {"bodyDrop", BodyDrop},         {"playerHit", PlayerHit},         {"playerDeath", PlayerDeath},
      {"exhale", Exhale},             {"heartbeat", Heartbeat},         {"meleeBlow", MeleeBlow},
      {"meleeSwing", MeleeSwing},     {"knifeStrike", KnifeStrike},     {"explosion", Explosion},
      {"grenadeBeep", GrenadeBeep},   {"pickup", Pickup},               {"checkpoint", Checkpoint},
      {"uiClick", UiClick},           {"panelClose", PanelClose},       {"pageFlip", PageFlip},
      {"startConfirm", StartConfirm}, {"weaponSelect", WeaponSelect},   {"thunder", Thunder},
      {"rain", Rain},                 {"wind", Wind},                   {"footstepDry", FootstepDry},
      {"footstepSnow", FootstepSnow}, {"footstepWet", FootstepWet},     {"zombieMoan", ZombieMoan},
      {"zombieGurgle", ZombieGurgle}, {"zombieSnarl", ZombieSnarl},     {"zombieRoar", ZombieRoar},
      {"zombieHit", ZombieHit},       {"zombieBurst", ZombieBurst},     {"partDrop", PartDrop},
      {"chewing", Chewing},           {"enemyEaten", EnemyEaten},       {"playerEaten", PlayerEaten},
      {"slowMotion", SlowMotion},     {"deadComrade", DeadComradeStinger}, {"alert", AlertStinger},
      {"lockOn", LockOn},
  };
  return t;
}

}  // namespace

SfxFn FindSfx(const std::string& recipe) {
  // Both calls return the same static map, which is what makes comparing it with end() valid.
  // Names must match exactly, including case.
  auto it = Table().find(recipe);
  return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> SfxRecipeNames() {
  std::vector<std::string> n;
  // The names come out in alphabetical order because the map is sorted by key, not in the order
  // they are written in the table.
  for (auto& [k, v] : Table()) n.push_back(k);
  return n;
}

}  // namespace sb
