#pragma once
// Small DSP kit for the bank: oscillators, noise, filters, envelopes, mixing. Everything
// works on float buffers at a given rate and draws randomness only from a seeded Rng, so
// the same table always bakes the same bank.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sb {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;

using Buf = std::vector<float>;

inline uint64_t HashName(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

class Rng {
public:
  explicit Rng(uint64_t seed) : _s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  float Range(float a, float b) { return float(a + (b - a) * Uniform()); }
  int Int(int a, int bExclusive) { return a + int(Next() % uint64_t(std::max(1, bExclusive - a))); }
  float Noise() { return float(Uniform() * 2.0 - 1.0); }
  bool Chance(double p) { return Uniform() < p; }

private:
  uint64_t _s;
};

inline size_t Samples(float seconds, int rate) { return size_t(std::max(0.0f, seconds) * rate + 0.5f); }
inline float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
inline float Db(float db) { return std::pow(10.0f, db / 20.0f); }

// --- filters -------------------------------------------------------------------------

// RBJ biquad; coefficients can be re-set per sample for sweeps.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  enum Type { LP, HP, BP, Peak, Notch };
  void Set(Type t, double hz, double q, int rate, double gainDb = 0) {
    hz = std::clamp(hz, 10.0, rate * 0.49);
    double w = kTau * hz / rate, c = std::cos(w), s = std::sin(w), al = s / (2 * q);
    double A = std::pow(10.0, gainDb / 40), a0 = 1;
    switch (t) {
      case LP: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
      case HP: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
      case BP: b0 = al; b1 = 0; b2 = -al; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
      case Notch: b0 = 1; b1 = -2 * c; b2 = 1; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
      case Peak:
        b0 = 1 + al * A; b1 = -2 * c; b2 = 1 - al * A; a0 = 1 + al / A; a1 = -2 * c; a2 = 1 - al / A; break;
    }
    b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
  }
  float Run(float x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return float(y);
  }
};

struct OnePole {
  float a = 0, y = 0;
  void SetLP(float hz, int rate) { a = float(1.0 - std::exp(-kTau * hz / rate)); }
  float LP(float x) { return y += a * (x - y); }
  float HP(float x) { return x - LP(x); }
};

// Pink-ish noise (Paul Kellet's economy filter).
struct Pink {
  float b0 = 0, b1 = 0, b2 = 0;
  float Run(float w) {
    b0 = 0.99765f * b0 + w * 0.0990460f;
    b1 = 0.96300f * b1 + w * 0.2965164f;
    b2 = 0.57000f * b2 + w * 1.0526913f;
    return (b0 + b1 + b2 + w * 0.1848f) * 0.25f;
  }
};

struct Brown {
  float y = 0;
  float Run(float w) {
    y = (y + 0.02f * w) / 1.02f;
    return y * 3.5f;
  }
};

// --- oscillators (phase in cycles, 0..1) ---------------------------------------------

inline double PolyBlep(double t, double dt) {
  if (t < dt) { t /= dt; return t + t - t * t - 1; }
  if (t > 1 - dt) { t = (t - 1) / dt; return t * t + t + t + 1; }
  return 0;
}

struct Osc {
  double phase = 0;
  float Sine(double hz, int rate) { float v = float(std::sin(kTau * phase)); Adv(hz, rate); return v; }
  float Saw(double hz, int rate) {
    double dt = hz / rate;
    float v = float(2 * phase - 1 - PolyBlep(phase, dt));
    Adv(hz, rate);
    return v;
  }
  float Square(double hz, int rate, double width = 0.5) {
    double dt = hz / rate;
    double v = phase < width ? 1 : -1;
    v += PolyBlep(phase, dt);
    v -= PolyBlep(std::fmod(phase + 1 - width, 1.0), dt);
    Adv(hz, rate);
    return float(v - (2 * width - 1));  // a narrow pulse carries DC; take it out
  }
  float Tri(double hz, int rate) { float v = float(1 - 4 * std::abs(phase - 0.5)); Adv(hz, rate); return v; }
  void Adv(double hz, int rate) { phase += hz / rate; phase -= std::floor(phase); }
};

// --- envelopes -------------------------------------------------------------------------

// Linear attack, exponential decay to silence, time constant tau.
inline float AD(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Attack, hold at sustain level, release over `release` after `gate`.
inline float ASR(float t, float attack, float gate, float release, float sustain = 1) {
  if (t < 0) return 0;
  if (t < attack) return sustain * t / attack;
  if (t < gate) return sustain;
  float r = (t - gate) / std::max(release, 1e-4f);
  return r >= 1 ? 0 : sustain * (1 - r) * (1 - r);
}

// --- buffers -------------------------------------------------------------------------

inline void MixInto(Buf& dst, const Buf& src, size_t at, float gain = 1) {
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

// Mix into a loop: whatever spills past the end lands at the start, so loops are seamless.
inline void MixWrap(Buf& dst, const Buf& src, size_t at, float gain = 1) {
  if (dst.empty()) return;
  for (size_t i = 0; i < src.size(); ++i) dst[(at + i) % dst.size()] += src[i] * gain;
}

inline float Peak(const Buf& b) {
  float p = 0;
  for (float x : b) p = std::max(p, std::abs(x));
  return p;
}

inline void Normalize(Buf& b, float peak = 0.89f) {
  float p = Peak(b);
  if (p < 1e-9f) return;
  float g = peak / p;
  for (float& x : b) x *= g;
}

inline void FadeEdges(Buf& b, int rate, float inSec = 0.001f, float outSec = 0.01f) {
  size_t ni = std::min(b.size(), Samples(inSec, rate)), no = std::min(b.size(), Samples(outSec, rate));
  for (size_t i = 0; i < ni; ++i) b[i] *= float(i) / ni;
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= float(i) / no;
}

// Drop the silent tail so clips end when they are heard to end.
inline void TrimTail(Buf& b, int rate, float threshold = 0.0015f) {
  size_t end = b.size();
  while (end > 1 && std::abs(b[end - 1]) < threshold) --end;
  b.resize(std::min(b.size(), end + Samples(0.01f, rate)));
  FadeEdges(b, rate, 0.0005f, 0.008f);
}

inline void SoftClip(Buf& b, float drive) {
  float n = std::tanh(drive);
  for (float& x : b) x = std::tanh(x * drive) / n;
}

// A small Schroeder room: four combs and two all-passes. Used to glue music and to give
// explosions and gunshots some space.
class Reverb {
public:
  Reverb(int rate, float size = 1.0f, float damp = 0.35f, float feedback = 0.8f) : _damp(damp) {
    const int combMs[4] = {29, 37, 41, 43};
    const int apMs[2] = {5, 2};
    for (int i = 0; i < 4; ++i) {
      _comb[i].buf.assign(std::max<size_t>(1, size_t(combMs[i] * size * rate / 1000)), 0.0f);
      _comb[i].fb = feedback;
    }
    for (int i = 0; i < 2; ++i) _ap[i].buf.assign(std::max<size_t>(1, size_t(apMs[i] * rate / 1000)), 0.0f);
  }
  float Run(float x) {
    float out = 0;
    for (auto& c : _comb) {
      float y = c.buf[c.i];
      c.lp = y * (1 - _damp) + c.lp * _damp;
      c.buf[c.i] = x + c.lp * c.fb;
      c.i = (c.i + 1) % c.buf.size();
      out += y;
    }
    out *= 0.25f;
    for (auto& a : _ap) {
      float b = a.buf[a.i];
      float y = -out + b;
      a.buf[a.i] = out + b * 0.5f;
      a.i = (a.i + 1) % a.buf.size();
      out = y;
    }
    return out;
  }

private:
  struct Comb { Buf buf; size_t i = 0; float fb = 0.8f, lp = 0; };
  struct AP { Buf buf; size_t i = 0; };
  Comb _comb[4];
  AP _ap[2];
  float _damp;
};

// sendHighPass keeps low thumps out of the room, where they would ring on as a hum.
inline void AddReverb(Buf& b, int rate, float wet, float size = 1.0f, float tailSec = 0.8f, float sendHighPass = 0) {
  b.resize(b.size() + Samples(tailSec, rate), 0.0f);
  Reverb r(rate, size);
  Biquad hp;
  hp.Set(Biquad::HP, sendHighPass > 0 ? sendHighPass : 10, 0.707, rate);
  for (float& x : b) x = x + wet * r.Run(hp.Run(x));
}

inline void RemoveDC(Buf& b) {
  if (b.empty()) return;
  double m = 0;
  for (float x : b) m += x;
  m /= double(b.size());
  for (float& x : b) x -= float(m);
}

// Linear resampling (speech arrives at the synthesiser's own rate).
inline Buf Resample(const Buf& in, int from, int to) {
  if (from == to || in.empty()) return in;
  size_t n = size_t(double(in.size()) * to / from);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) {
    double p = double(i) * from / to;
    size_t k = size_t(p);
    double f = p - k;
    float a = in[std::min(k, in.size() - 1)], c = in[std::min(k + 1, in.size() - 1)];
    out[i] = float(a + (c - a) * f);
  }
  return out;
}

}  // namespace sb
