// Guns by family: a shot is a crack, a body, a low thump and a room tail; automatic
// families also get a seamless burst loop made of the same shots and a tail for its end.
#include <map>

#include "Recipes.h"

namespace sb {

namespace {

// Looks a weapon family up in a table of synthesis numbers and bakes one named part of it.
// WeaponSound picks the builder; Shot, Burst and Tail all start from Dry, so a gun's single shot,
// loop and ring-out share one timbre. Handling noises are mostly layered from Click and Slide. The
// builders draw from c.rng in sequence, so adding or reordering a draw changes everything after
// it. One-shot parts end with Normalize and then TrimTail, whose threshold is absolute and needs
// the level set first.
struct Family {
  float crack;      // level of the supersonic crack
  float bodyLP;     // brightness of the muzzle blast
  float bodyTau;    // its length
  float thumpHz;    // low punch
  float thump;
  float tailWet;    // room
  float tailSec;
  float rate;       // burst: shots per second (0 = single shots only)
  int burstShots;   // shots in one burst loop
  const char* shell;  // "brass", "hull" or ""
  std::vector<const char*> reload;
};

// Rows are positional and must follow the field order of Family. Built on the first call and never
// changed, so references into it stay valid. A loop lasts burstShots / rate seconds: 14 shots at
// 14 per second make one second.
const std::map<std::string, Family>& Families() {
  static const std::map<std::string, Family> f = {
      {"pistol", {0.6f, 4500, 0.05f, 140, 0.6f, 0.25f, 0.5f, 0, 0, "brass", {"magOut", "magIn", "slide"}}},
      {"revolver", {0.8f, 3500, 0.08f, 110, 0.9f, 0.35f, 0.8f, 0, 0, "", {"cylOpen", "eject", "shellsIn", "cylClose"}}},
      {"uzi", {0.45f, 5500, 0.035f, 160, 0.4f, 0.2f, 0.5f, 14, 14, "brass", {"magOut", "magIn", "bolt"}}},
      {"infantry", {0.8f, 4000, 0.06f, 120, 0.7f, 0.3f, 0.7f, 10, 10, "brass", {"magOut", "magIn", "bolt"}}},
      {"hybrid", {0.9f, 3500, 0.07f, 100, 0.8f, 0.35f, 0.8f, 8, 8, "brass", {"magOut", "magIn", "bolt"}}},
      {"shotgun", {0.5f, 2500, 0.14f, 80, 1.2f, 0.4f, 1.0f, 0, 0, "hull", {"shellIn", "pump"}}},
      {"rifle", {1.0f, 3000, 0.09f, 90, 1.0f, 0.5f, 1.4f, 0, 0, "brass", {"boltUp", "boltBack", "boltForward"}}},
      {"crossbow", {0, 0, 0, 0, 0, 0.15f, 0.3f, 0, 0, "", {"draw", "load"}}},
      {"melee", {0, 0, 0, 0, 0, 0, 0, 0, 0, "", {}}},
  };
  return f;
}

// One draw, var, shifts crack, blast, thump and mechanism together by up to 10%, so shots differ
// but still sound like the same gun.
Buf Dry(Ctx& c, const Family& f) {
  float var = c.rng.Range(0.9f, 1.1f);
  Buf b = NoiseHit(c, 0.02f, 14000, 3000, 0.003f * var);
  for (float& x : b) x *= f.crack * 1.5f;
  MixInto(b, NoiseHit(c, f.bodyTau * 6, f.bodyLP * var, 200, f.bodyTau, 0.0008f), 0, 1.0f);
  MixInto(b, Thump(c, f.thumpHz * 2.5f * var, f.thumpHz * var, 0.3f, f.bodyTau * 1.5f, 0.01f), 0, f.thump);
  Buf mech = Modal(c, {2100 * var, 3900 * var}, {0.01f, 0.008f}, {0.3f, 0.2f}, 0.03f);  // the action cycling
  MixInto(b, mech, Samples(0.015f, c.rate), 0.5f);
  // The summed layers can pass full scale. Dividing by tanh(2.2), about 0.976, maps an input of 1
  // back to 1 and holds louder peaks under about 1.025.
  SoftClip(b, 2.2f);
  return b;
}

// AddReverb lengthens the buffer by tailSec so the room has space to ring, and TrimTail then cuts
// whatever part of that is inaudible. The 300 Hz send filter keeps the thump out of the room.
Buf Shot(Ctx& c, const Family& f) {
  Buf b = Dry(c, f);
  AddReverb(b, c.rate, f.tailWet, 1.4f, f.tailSec, 300);
  Normalize(b, 0.95f);
  TrimTail(b, c.rate);
  return b;
}

// The caller must make sure f.rate is above 0, since it is a divisor. The step is rounded to whole
// samples first, so the loop holds an exact number of steps: at 48000 Hz and 14 shots per second,
// 3429 samples each and 48006 in all.
Buf Burst(Ctx& c, const Family& f) {
  size_t step = Samples(1.0f / f.rate, c.rate);
  Buf loop(step * f.burstShots, 0.0f);
  for (int k = 0; k < f.burstShots; ++k) {
    Buf s = Dry(c, f);
    // Up to 2 ms of delay and a varying level keep the loop from sounding mechanical. The wrap
    // carries the end of the last shot over the start of the first.
    MixWrap(loop, s, k * step + Samples(c.rng.Range(0.0f, 0.002f), c.rate), c.rng.Range(0.85f, 1.0f));
  }
  // Reverb over two passes, keeping the second: its start already carries the tail of the end.
  Buf two(loop);
  two.insert(two.end(), loop.begin(), loop.end());
  Reverb r(c.rate, 1.4f);
  Biquad hp;
  hp.Set(Biquad::HP, 300, 0.707, c.rate);
  for (float& x : two) x = x + f.tailWet * r.Run(hp.Run(x));
  // Exactly as long as the loop. It is not trimmed or edge-faded, because either would leave a gap
  // or dip at every repeat.
  Buf out(two.begin() + loop.size(), two.end());
  Normalize(out, 0.95f);
  return out;
}

Buf Tail(Ctx& c, const Family& f) {  // what rings on after the trigger is released
  Buf b(Samples(0.05f, c.rate), 0.0f);
  Buf last = Dry(c, f);
  for (float& x : last) x *= 0.5f;
  MixInto(b, last, 0);
  Buf t(b.size() + Samples(f.tailSec * 1.6f, c.rate), 0.0f);
  // A larger room with more feedback than the one in Shot, so it rings longer.
  Reverb r(c.rate, 1.8f, 0.45f, 0.86f);
  Biquad hp;
  hp.Set(Biquad::HP, 250, 0.707, c.rate);
  // Past the end of b the room is fed silence and rings out alone. The direct shot is down to 0.5
  // * 0.6 = 0.3 of its level, so the room dominates.
  for (size_t i = 0; i < t.size(); ++i) t[i] = (i < b.size() ? b[i] * 0.6f : 0) + r.Run(hp.Run(i < b.size() ? b[i] : 0));
  Normalize(t, 0.8f);
  TrimTail(t, c.rate);
  return t;
}

// The 1 : 1.83 : 2.7 partials are not harmonic, which reads as metal and not as a note. Callers
// normalize afterwards, so level only sets the balance between clicks within one part.
Buf Click(Ctx& c, float hz, float level) {
  Buf b = Modal(c, {hz, hz * 1.83f, hz * 2.7f}, {0.012f, 0.008f, 0.006f}, {1, 0.6f, 0.3f}, 0.05f);
  MixInto(b, NoiseHit(c, 0.01f, 9000, 2000, 0.002f), 0, 0.6f);
  for (float& x : b) x *= level;
  return b;
}

// Noise through a band-pass that glides from f0 to f1. The half-sine envelope starts and ends near
// zero, so the scrape can be mixed in anywhere without a click.
Buf Slide(Ctx& c, float dur, float f0, float f1) {
  Buf b(Samples(dur, c.rate));
  Biquad bp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate, u = t / dur;
    // Refreshing the coefficients every 16 samples saves trigonometry. Set leaves the filter's
    // memory alone, so the sweep stays continuous.
    if (i % 16 == 0) bp.Set(Biquad::BP, f0 + (f1 - f0) * u, 3.0, c.rate);
    b[i] = bp.Run(c.rng.Noise()) * std::sin(float(kPi) * u) * 0.6f;
  }
  return b;
}

// Step names come from Family::reload, and an unmatched name gives an empty buffer. The shared
// factor v moves the clicks of most steps together, so repeated variants differ slightly.
Buf ReloadStep(Ctx& c, const std::string& step) {
  Buf b;
  float v = c.rng.Range(0.95f, 1.05f);
  if (step == "magOut") {
    MixInto(b, Click(c, 1500 * v, 0.8f), 0);
    MixInto(b, Slide(c, 0.12f, 1200, 2500), Samples(0.02f, c.rate));
  } else if (step == "magIn") {
    MixInto(b, Slide(c, 0.08f, 2500, 1500), 0);
    MixInto(b, Click(c, 1100 * v, 1.0f), Samples(0.08f, c.rate));
    MixInto(b, Thump(c, 300, 150, 0.06f, 0.015f), Samples(0.08f, c.rate), 0.6f);
  } else if (step == "slide" || step == "bolt" || step == "pump") {
    // Back stroke, stop, return stroke, lock. With back = 0.09 the clicks fall at 0, 0.14 and
    // 0.233 s, and the return scrape runs from 0.15 to 0.213 s between the last two.
    float back = step == "pump" ? 0.16f : 0.09f;
    MixInto(b, Click(c, 1800 * v, 0.7f), 0);
    MixInto(b, Slide(c, back, 900, 2200), Samples(0.01f, c.rate));
    MixInto(b, Click(c, 1300 * v, 1.0f), Samples(back + 0.05f, c.rate));
    MixInto(b, Slide(c, back * 0.7f, 2200, 1000), Samples(back + 0.06f, c.rate), 0.7f);
    MixInto(b, Click(c, 1000 * v, 1.0f), Samples(back * 1.7f + 0.08f, c.rate));
  } else if (step == "shellIn") {
    MixInto(b, Slide(c, 0.06f, 800, 1600), 0);
    MixInto(b, Click(c, 700 * v, 0.9f), Samples(0.06f, c.rate));
  } else if (step == "boltUp") {
    MixInto(b, Click(c, 1600 * v, 1.0f), 0);
  } else if (step == "boltBack") {
    MixInto(b, Slide(c, 0.14f, 800, 2000), 0);
    MixInto(b, Click(c, 1200 * v, 0.8f), Samples(0.14f, c.rate));
  } else if (step == "boltForward") {
    MixInto(b, Slide(c, 0.1f, 2000, 900), 0);
    MixInto(b, Click(c, 1000 * v, 1.0f), Samples(0.1f, c.rate));
    MixInto(b, Click(c, 1700 * v, 0.6f), Samples(0.16f, c.rate));
  } else if (step == "cylOpen" || step == "cylClose") {
    MixInto(b, Click(c, (step == "cylOpen" ? 1900 : 1300) * v, 1.0f), 0);
    MixInto(b, Slide(c, 0.05f, 1500, 2500), Samples(0.01f, c.rate), 0.6f);
  } else if (step == "eject") {
    for (int k = 0; k < 6; ++k) {  // six empties falling together
      float f = c.rng.Range(3500, 5500);
      // Each empty gets its own generator from a single draw, so whatever Modal consumes does not
      // shift the pitches and times of the next ones.
      Ctx s{Rng(c.rng.Next()), c.rate, 0};
      MixInto(b, Modal(s, {f, f * 1.41f}, {0.05f, 0.03f}, {1, 0.5f}, 0.12f),
              Samples(0.03f + c.rng.Range(0.0f, 0.12f), c.rate), 0.35f);
    }
  } else if (step == "shellsIn") {
    for (int k = 0; k < 3; ++k) MixInto(b, Click(c, 2600 * v, 0.5f), Samples(k * 0.09f, c.rate));
  } else if (step == "draw") {  // the crossbow string creaks back
    Buf s(Samples(0.5f, c.rate));
    Osc o;
    Biquad bp;
    bp.Set(Biquad::BP, 700, 4.0, c.rate);
    for (size_t i = 0; i < s.size(); ++i) {
      float t = float(i) / c.rate;
      // High for the first 15% of each cycle. The phase t * (30 + 40t) has a rate of 30 + 80t, so
      // the creaks speed up from 30 to 70 per second over the half second.
      float pulse = std::fmod(t * (30 + 40 * t), 1.0f) < 0.15f ? 1.0f : 0.0f;
      s[i] = bp.Run(c.rng.Noise() * pulse + 0.2f * o.Saw(90 + 60 * t, c.rate)) * ASR(t, 0.05f, 0.4f, 0.1f);
    }
    MixInto(b, s, 0);
    // The envelope reaches zero at 0.4 + 0.1 = 0.5 s, just as the latch clicks.
    MixInto(b, Click(c, 900, 1.0f), Samples(0.5f, c.rate));
  } else if (step == "load") {
    MixInto(b, Slide(c, 0.15f, 1000, 1800), 0, 0.8f);
    MixInto(b, Click(c, 1400 * v, 0.8f), Samples(0.15f, c.rate));
  } else {
    return {};
  }
  Normalize(b, 0.8f);
  TrimTail(b, c.rate);
  return b;
}

Buf Revolve(Ctx& c) {
  Buf b;
  for (int k = 0; k < 6; ++k) MixInto(b, Click(c, c.rng.Range(2300, 2700), 0.7f), Samples(k * 0.045f, c.rate));
  Normalize(b, 0.7f);
  TrimTail(b, c.rate);
  return b;
}

Buf Shell(Ctx& c, const std::string& kind) {
  Buf b;
  // The upper bound is exclusive, so this gives 2 or 3 bounces. With a first gap of 0.1 s they
  // land at 0, 0.1 and 0.16 s, at levels 1, 1/2 and 1/3.
  int bounces = c.rng.Int(2, 4);
  float t = 0, gap = c.rng.Range(0.08f, 0.13f);
  for (int k = 0; k < bounces; ++k) {
    float f = kind == "hull" ? c.rng.Range(500, 700) : c.rng.Range(4000, 5200);
    Ctx s{Rng(c.rng.Next()), c.rate, 0};
    Buf hit = kind == "hull" ? Modal(s, {f, f * 2.1f}, {0.02f, 0.01f}, {1, 0.4f}, 0.06f)
                             : Modal(s, {f, f * 1.38f, f * 2.2f}, {0.08f, 0.05f, 0.03f}, {1, 0.6f, 0.3f}, 0.18f);
    MixInto(b, hit, Samples(t, c.rate), 1.0f / (1 + k));
    t += gap;
    gap *= 0.6f;
  }
  Normalize(b, 0.6f);
  TrimTail(b, c.rate);
  return b;
}

Buf CrossbowShot(Ctx& c) {  // a plucked string (Karplus-Strong) and the bolt's whoosh
  float hz = c.rng.Range(110, 140);
  // The ring length sets the pitch: at 48000 Hz, a 120 Hz string needs 400 samples.
  size_t period = size_t(c.rate / hz);
  Buf ring(period);
  for (float& x : ring) x = c.rng.Noise();
  Buf b(Samples(0.6f, c.rate));
  for (size_t i = 0; i < b.size(); ++i) {
    size_t k = i % period;
    // Averaging neighbours on each pass dulls the high partials faster than the low ones, as on a
    // real string; 0.985 adds an overall loss.
    float y = 0.5f * (ring[k] + ring[(k + 1) % period]) * 0.985f;
    ring[k] = y;
    b[i] = y;
  }
  MixInto(b, NoiseHit(c, 0.02f, 6000, 800, 0.004f), 0, 1.0f);
  Buf w(Samples(0.3f, c.rate));
  Biquad bp;
  for (size_t i = 0; i < w.size(); ++i) {
    float t = float(i) / c.rate, u = t / 0.3f;
    if (i % 16 == 0) bp.Set(Biquad::BP, 2500 - 1500 * u, 2.0, c.rate);
    w[i] = bp.Run(c.rng.Noise()) * std::sin(float(kPi) * u);
  }
  MixInto(b, w, Samples(0.01f, c.rate), 0.6f);
  Normalize(b, 0.85f);
  TrimTail(b, c.rate);
  return b;
}

// heavy runs from 0 to 1 and stretches the swing from 0.22 to 0.37 s while lowering its band. At
// mid-swing the centre rises 2.5 times: 900 to 2250 Hz for light, 400 to 1000 Hz for heavy.
Buf Swing(Ctx& c, float heavy) {  // knives hiss, bats and axes roar
  float dur = 0.22f + 0.15f * heavy;
  Buf b(Samples(dur, c.rate));
  Biquad bp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / c.rate, u = t / dur;
    if (i % 16 == 0) bp.Set(Biquad::BP, (900 - 500 * heavy) * (1 + 1.5f * std::sin(float(kPi) * u)), 2.0, c.rate);
    // The 0.6 power moves the loudest point forward to about u = 0.31, giving a quick rise and a
    // longer fall.
    float e = std::sin(float(kPi) * std::pow(u, 0.6f));
    b[i] = bp.Run(c.rng.Noise()) * e * e;
  }
  Normalize(b, 0.75f);
  TrimTail(b, c.rate);
  return b;
}

}  // namespace

// An unknown family or part returns an empty buffer with known set to false.
Buf WeaponSound(const std::string& family, const std::string& part, Ctx& c, bool& known) {
  known = false;
  auto it = Families().find(family);
  if (it == Families().end()) return {};
  const Family& f = it->second;
  known = true;
  if (family == "melee") {
    // Variants cycle through heaviness 0, 0.5 and 1.
    if (part == "shoot") return Swing(c, float(c.variant % 3) * 0.5f);
    known = false;
    return {};
  }
  if (part == "shoot") return family == "crossbow" ? CrossbowShot(c) : Shot(c, f);
  if (part == "burst" && f.rate > 0) return Burst(c, f);
  // The crossbow row has zeros where Dry needs blast and thump numbers, so it gets no tail.
  if (part == "tail" && family != "crossbow") return Tail(c, f);
  if (part == "revolve" && family == "revolver") return Revolve(c);
  if (part == "shell" && f.shell[0]) return Shell(c, f.shell);
  // Parts are numbered from zero: the pistol answers to reload0, reload1 and reload2, and reload3
  // falls through as unknown.
  for (size_t i = 0; i < f.reload.size(); ++i)
    if (part == "reload" + std::to_string(i)) return ReloadStep(c, f.reload[i]);
  known = false;
  return {};
}

}  // namespace sb
