// Loopable music: a small sequencer over chord progressions with drums, bass, pads,
// arpeggios, melody and strings. Every note is mixed with wrap-around, so a loop's last
// notes ring on into its start and the seam cannot be heard.
#include <functional>

#include "Recipes.h"

namespace sb {

namespace {

// The root feeds the low parts (Bass, Power) and the tones feed Pad, Strings, Pluck, Bell and
// Melody. The track builders index tones 0 to 2 directly, so a chord needs at least three of them.
struct Chord {
  int root;                 // MIDI note of the bass root
  std::vector<int> tones;   // chord tones around middle C
};

// Minor-key chord on a scale degree: root is given as a MIDI bass note.
Chord Minor(int root) { return {root, {root + 24, root + 27, root + 31}}; }
// Differs from Minor only in the middle tone, 28 instead of 27 semitones above the root. Major(41)
// gives the tones 65, 69 and 72.
Chord Major(int root) { return {root, {root + 24, root + 28, root + 31}}; }

// Holds one loop buffer of fixed length that each instrument call adds to. A builder places notes
// by bar and beat, then calls Master last to get the finished track. All parts draw from the one
// rng, so adding, removing or reordering a call that uses noise or random phases changes the
// random values of every later call.
class Song {
public:
  // The loop is sized once, at four beats a bar: 16 bars at 100 bpm make 64 beats of 0.6 s, or
  // 38.4 s.
  Song(int rate, float bpm, int bars, uint64_t seed)
      : rate(rate), bpm(bpm), bars(bars), rng(seed), loop(Samples(bars * 4 * 60.0f / bpm, rate), 0.0f) {}

  int rate;
  float bpm;
  int bars;
  Rng rng;
  Buf loop;

  float Beat() const { return 60.0f / bpm; }
  // Computes the position from the start of the song and not from the previous note, so rounding
  // to samples does not add up over the bars. At 100 bpm, bar 2 beat 1.5 is 9.5 beats in, at 5.7
  // s.
  size_t At(int bar, float beat) const { return Samples((bar * 4 + beat) * Beat(), rate); }

  // --- instruments --------------------------------------------------------------------
  void Kick(int bar, float beat, float g = 1) {
    Buf b(Samples(0.4f, rate));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      // The phase is summed in cycles because the pitch moves: it starts at 155 Hz, is near 85 Hz
      // after 0.03 s and settles at 45 Hz. Multiplying time by the current frequency would bend
      // the sweep wrongly.
      ph += (45 + 110 * std::exp(-t / 0.03f)) / rate;
      // The first 40 samples carry extra noise as the beater's click. The limit is in samples, so
      // the click gets shorter at a higher rate, and each kick takes exactly 40 draws from the
      // shared rng.
      b[i] = float(std::sin(kTau * ph)) * AD(t, 0.001f, 0.14f) + (i < 40 ? rng.Noise() * 0.3f : 0);
    }
    MixWrap(loop, b, At(bar, beat), 0.9f * g);
  }
  void Snare(int bar, float beat, float g = 1) {
    Buf b(Samples(0.3f, rate));
    Biquad hp;
    hp.Set(Biquad::HP, 1200, 0.7, rate);
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      b[i] = hp.Run(rng.Noise()) * AD(t, 0.001f, 0.07f) * 0.7f + o.Sine(190, rate) * AD(t, 0.001f, 0.04f) * 0.5f;
    }
    MixWrap(loop, b, At(bar, beat), 0.55f * g);
  }
  void Rim(int bar, float beat, float g = 1) {
    Buf b(Samples(0.06f, rate));
    Biquad bp;
    bp.Set(Biquad::BP, 1800, 6, rate);
    // A 30-sample pulse sets a narrow band-pass ringing, and the ringing is the sound. No noise is
    // drawn, so rims differ only in gain and leave the rng where it was.
    for (size_t i = 0; i < b.size(); ++i) b[i] = bp.Run(i < 30 ? 1.0f : 0.0f) * 6;
    MixWrap(loop, b, At(bar, beat), 0.35f * g);
  }
  void Hat(int bar, float beat, float g = 1, bool open = false) {
    Buf b(Samples(open ? 0.25f : 0.06f, rate));
    Biquad hp;
    hp.Set(Biquad::HP, 7500, 0.7, rate);
    for (size_t i = 0; i < b.size(); ++i)
      b[i] = hp.Run(rng.Noise()) * AD(float(i) / rate, 0.0005f, open ? 0.08f : 0.015f);
    MixWrap(loop, b, At(bar, beat), 0.22f * g);
  }
  void Crash(int bar, float g = 1) {
    Buf b(Samples(1.8f, rate));
    Biquad hp;
    hp.Set(Biquad::HP, 5000, 0.7, rate);
    for (size_t i = 0; i < b.size(); ++i) b[i] = hp.Run(rng.Noise()) * AD(float(i) / rate, 0.001f, 0.6f);
    MixWrap(loop, b, At(bar, 0), 0.2f * g);
  }
  void Tom(int bar, float beat, float hz, float g = 1) {
    Buf b(Samples(0.35f, rate));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      // The drum starts half as high again as its nominal pitch and falls to it: a 180 Hz tom
      // begins at 270 Hz.
      ph += (hz * (1 + 0.5f * std::exp(-t / 0.04f))) / rate;
      b[i] = float(std::sin(kTau * ph)) * AD(t, 0.001f, 0.12f);
    }
    MixWrap(loop, b, At(bar, beat), 0.6f * g);
  }
  void Bass(int note, int bar, float beat, float beats, float g = 1, float bright = 1) {
    float dur = beats * Beat();
    // The extra 0.05 s leaves room for the release after the held beats. Without it the note would
    // stop abruptly at the end of its length.
    Buf b(Samples(dur + 0.05f, rate));
    Osc o, sub;
    Biquad lp;
    float f = MidiHz(float(note));
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      // The cutoff falls from 250 + 1200 * bright towards 250 Hz, which gives the pluck at the
      // front of the note. It is refreshed every 32 samples to save work, and the test also holds
      // at sample 0, so the filter is set before its first Run.
      if (i % 32 == 0) lp.Set(Biquad::LP, (250 + 1200 * bright * std::exp(-t / 0.08f)), 1.2, rate);
      // The sine has the same pitch as the saw but bypasses the filter, so the fundamental stays
      // firm as the cutoff closes.
      b[i] = (lp.Run(o.Saw(f, rate)) * 0.7f + sub.Sine(f, rate) * 0.5f) * ASR(t, 0.004f, dur, 0.05f);
    }
    MixWrap(loop, b, At(bar, beat), 0.5f * g);
  }
  void Pad(const std::vector<int>& notes, int bar, float beat, float beats, float g = 1, float cutoff = 1400) {
    float dur = beats * Beat();
    // The 0.8 s release runs past the written beats, so four-beat pads overlap the next bar's
    // chord and blend into it.
    Buf b(Samples(dur + 0.8f, rate), 0.0f);
    for (int n : notes)
      for (int d = 0; d < 2; ++d) {
        Osc o;
        // Each note has two copies, and a random start phase keeps them from lining up the same
        // way at every onset.
        o.phase = rng.Uniform();
        Biquad lp;
        lp.Set(Biquad::LP, cutoff, 0.7, rate);
        // The copies sit 0.5% below and above the note. At 220 Hz that is 218.9 and 221.1 Hz, a
        // slow beating of about 2.2 times a second that widens the sound.
        float f = MidiHz(float(n)) * (d ? 1.005f : 0.995f);
        for (size_t i = 0; i < b.size(); ++i)
          b[i] += lp.Run(o.Saw(f, rate)) * ASR(float(i) / rate, 0.35f, dur, 0.8f) * 0.12f;
      }
    MixWrap(loop, b, At(bar, beat), g);
  }
  void Strings(const std::vector<int>& notes, int bar, float beat, float beats, float g = 1, float attack = 0.2f) {
    float dur = beats * Beat();
    Buf b(Samples(dur + 0.5f, rate), 0.0f);
    for (int n : notes)
      for (int d = 0; d < 3; ++d) {
        Osc o, vib;
        vib.phase = rng.Uniform();
        o.phase = rng.Uniform();
        Biquad lp;
        float f = MidiHz(float(n)) * (1 + 0.003f * (d - 1));
        // The cutoff follows the pitch, so high and low notes keep roughly the same number of
        // harmonics: 440 Hz is cut at 2640 Hz.
        lp.Set(Biquad::LP, f * 6, 0.7, rate);
        for (size_t i = 0; i < b.size(); ++i)
          b[i] += lp.Run(o.Saw(f * (1 + 0.004f * vib.Sine(5.2, rate)), rate)) * ASR(float(i) / rate, attack, dur, 0.45f) *
                  0.07f;
      }
    MixWrap(loop, b, At(bar, beat), g);
  }
  void Pluck(int note, int bar, float beat, float g = 1, float tau = 0.18f, float width = 0.3f) {
    // The buffer spans five time constants, by which point the decay has fallen below 1% of its
    // peak.
    Buf b(Samples(tau * 5, rate));
    Osc o;
    Biquad lp;
    float f = MidiHz(float(note));
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      if (i % 32 == 0) lp.Set(Biquad::LP, 600 + 4000 * std::exp(-t / 0.05f), 1.0, rate);
      b[i] = lp.Run(o.Square(f, rate, width)) * AD(t, 0.002f, tau);
    }
    MixWrap(loop, b, At(bar, beat), 0.22f * g);
  }
  void Bell(int note, int bar, float beat, float g = 1) {
    Buf b(Samples(1.6f, rate));
    Osc car, mod;
    float f = MidiHz(float(note));
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      float env = AD(t, 0.002f, 0.5f);
      // The modulator pushes the carrier's phase a little on each sample, scaled by the envelope,
      // so the strike is bright and the ring fades to a plain sine. The 3.5 ratio is not a whole
      // number, which makes the partials sound metallic.
      car.phase += mod.Sine(f * 3.5, rate) * env * 0.004;
      b[i] = car.Sine(f, rate) * env;
    }
    MixWrap(loop, b, At(bar, beat), 0.2f * g);
  }
  void Lead(int note, int bar, float beat, float beats, float g = 1) {
    float dur = beats * Beat();
    Buf b(Samples(dur + 0.2f, rate));
    Osc o1, o2, vib;
    Biquad lp;
    lp.Set(Biquad::LP, 2800, 0.8, rate);
    float f = MidiHz(float(note));
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      // Depth grows to 0.6% over the first 0.3 s and is then capped by the min, so short notes
      // stay almost straight and long ones start to sing.
      float v = 1 + 0.006f * vib.Sine(5.5, rate) * std::min(1.0f, t / 0.3f);  // delayed vibrato
      b[i] = lp.Run(o1.Saw(f * v, rate) * 0.5f + o2.Square(f * v * 0.5, rate, 0.5) * 0.3f) * ASR(t, 0.01f, dur, 0.15f);
    }
    MixWrap(loop, b, At(bar, beat), 0.2f * g);
  }
  void Power(int root, int bar, float beat, float beats, float g = 1, bool mute = true) {
    float dur = beats * Beat();
    Buf b(Samples(dur + 0.05f, rate), 0.0f);
    // Octave, fifth and second octave, with no third, so the same shape fits minor and major
    // chords. Root 40 gives 52, 59 and 64.
    for (int n : {root + 12, root + 19, root + 24}) {
      Osc o;
      float f = MidiHz(float(n));
      for (size_t i = 0; i < b.size(); ++i) b[i] += o.Saw(f, rate) * 0.33f;
    }
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
      float t = float(i) / rate;
      if (i % 32 == 0) lp.Set(Biquad::LP, mute ? 900 + 1500 * std::exp(-t / 0.04f) : 2600, 0.9, rate);
      // Distortion is applied to the sum of the three saws, because the notes have to interact
      // inside tanh to sound like one driven amplifier. The filter comes after it to tame the
      // harmonics it adds.
      b[i] = lp.Run(std::tanh(b[i] * 4)) * ASR(t, 0.003f, dur, 0.04f);
    }
    MixWrap(loop, b, At(bar, beat), 0.25f * g);
  }
  // Adds straight into the loop over its whole length, so it takes no bar or beat and needs no
  // wrapping.
  void Drone(int note, float g = 1) {
    Osc a, b2, lfo;
    Biquad lp;
    float f = MidiHz(float(note));
    for (size_t i = 0; i < loop.size(); ++i) {
      float u = float(kTau) * float(i) / float(loop.size());
      if (i % 64 == 0) lp.Set(Biquad::LP, 300 + 200 * std::sin(u * 2), 1.5, rate);  // whole cycles: seamless
      loop[i] += (a.Sine(f, rate) * 0.5f + lp.Run(b2.Saw(f * 2, rate)) * 0.3f) * 0.35f * g;
    }
  }

  // A melody line over the chords: chord tones on strong beats, scale steps between.
  void Melody(const std::vector<Chord>& prog, const std::vector<int>& scale, int fromBar, int toBar, int octave,
              float g, bool lead) {
    static const std::vector<std::vector<float>> rhythms = {
        {0, 1, 1.5f, 2, 3}, {0, 1.5f, 2, 3, 3.5f}, {0, 2, 2.5f, 3}, {0, 0.5f, 1, 2, 3}, {0, 1, 2, 2.5f, 3.5f}};
    // The line starts on the first chord's lowest tone, so prog must not be empty. Each later
    // target is moved by octaves until it lies within 7 semitones of prev: from 69, a target of 79
    // becomes 67, the same tone without the leap.
    int prev = prog[0].tones[0] + octave;
    for (int bar = fromBar; bar < toBar; ++bar) {
      const Chord& ch = prog[bar % prog.size()];
      // Phrases of two bars repeat their rhythm; the fourth bar of each phrase rests longer.
      const auto& r = rhythms[(rng.Int(0, 5) + bar / 2) % rhythms.size()];
      for (size_t k = 0; k < r.size(); ++k) {
        // A note lasts until the next onset, and the last one until the barline at beat 4. The
        // rhythm 0, 1, 1.5, 2, 3 gives lengths 1, 0.5, 0.5, 1, 1.
        float len = (k + 1 < r.size() ? r[k + 1] : 4.0f) - r[k];
        bool strong = r[k] == 0 || r[k] == 2;
        int target;
        if (strong) {
          // The index relies on Int leaving out its upper bound, as the call passes the size
          // itself.
          target = ch.tones[rng.Int(0, int(ch.tones.size()))] + octave;
        } else {
          int step = rng.Chance(0.5) ? 1 : -1;
          target = NearestInScale(scale, prev + step * 2);
        }
        while (target - prev > 7) target -= 12;
        while (prev - target > 7) target += 12;
        // A last onset at 3.5 would leave half a beat; here it gets a full one and may sound over
        // the barline. Only Lead is affected, since Bell takes no length.
        if (bar % 4 == 3 && k + 1 == r.size()) len = std::max(len, 1.0f);
        if (lead)
          Lead(target, bar, r[k], len * 0.9f, g);
        else
          Bell(target, bar, r[k], g);
        prev = target;
      }
    }
  }
  // Searches outwards from the note and compares pitch classes, so the scale may be written in any
  // octave. The lower candidate is tried first and wins a tie: in A minor, 70 becomes 69 and not
  // 71. The double modulo keeps differences below zero in the range 0 to 11.
  static int NearestInScale(const std::vector<int>& scale, int note) {
    for (int d = 0; d < 12; ++d)
      for (int s : {note - d, note + d})
        for (int p : scale)
          if (((s - p) % 12 + 12) % 12 == 0) return s;
    return note;
  }

  // Runs the loop through the reverb twice and keeps the second pass, so the start already carries
  // the tail of the end. The loop itself is left unchanged.
  Buf Master(float wet, float drive) {
    Buf two(loop);
    two.insert(two.end(), loop.begin(), loop.end());
    Reverb r(rate, 1.5f, 0.4f, 0.82f);
    Biquad hp;  // kick and bass stay dry and tight
    hp.Set(Biquad::HP, 200, 0.707, rate);
    for (float& x : two) x = x + wet * r.Run(hp.Run(x));
    Buf out(two.begin() + loop.size(), two.end());
    RemoveDC(out);
    Normalize(out, 1.0f);
    // Dividing by tanh(drive) keeps a peak of 1 at 1 while raising quieter samples: with drive
    // 1.6, 0.5 becomes about 0.72. It expects the signal normalised to 1 just before and a drive
    // other than zero.
    for (float& x : out) x = std::tanh(x * drive) / std::tanh(drive);
    Normalize(out, 0.85f);
    return out;
  }
};

std::vector<int> ScaleMinor(int tonic) { return {tonic, tonic + 2, tonic + 3, tonic + 5, tonic + 7, tonic + 8, tonic + 10}; }

Buf Menu(int rate, uint64_t seed) {
  // A minor, calm and wide: i VI III VII, then i VI VII V.
  Song s(rate, 92, 16, seed);
  std::vector<Chord> prog = {Minor(45), Major(41), Major(48), Major(43), Minor(45), Major(41), Major(43), Major(40)};
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& ch = prog[bar % prog.size()];
    s.Pad(ch.tones, bar, 0, 4, 1.0f, bar < 8 ? 1000 : 1600);
    s.Bass(ch.root, bar, 0, 2.5f, 0.8f, 0.5f);
    s.Bass(ch.root + 12, bar, 3.5f, 0.5f, 0.5f, 0.5f);
    // The arpeggio cycles through three tones over eight steps and jumps up an octave halfway. For
    // Minor(45) it plays 69, 72, 76, 69, 84, 88, 81, 84.
    if (bar >= 4)
      for (int k = 0; k < 8; ++k) s.Pluck(ch.tones[k % 3] + (k >= 4 ? 12 : 0), bar, k * 0.5f, 0.6f, 0.25f);
    if (bar >= 8) {
      s.Kick(bar, 0, 0.7f);
      s.Kick(bar, 2.5f, 0.5f);
      s.Rim(bar, 1);
      s.Rim(bar, 3);
      for (int k = 0; k < 8; ++k) s.Hat(bar, k * 0.5f, k % 2 ? 0.5f : 0.8f);
    }
  }
  // Bars are absolute, so the melody meets the same chords as the second half of the loop above.
  // It adds to the same buffer and can follow the other parts.
  s.Melody(prog, ScaleMinor(57), 8, 16, 12, 0.9f, false);
  return s.Master(0.35f, 1.2f);
}

Buf StageA(int rate, uint64_t seed) {
  // E minor rock drive: i VI III VII twice, then i VI iv V.
  Song s(rate, 124, 16, seed);
  std::vector<Chord> prog = {Minor(40), Major(36), Major(43), Major(38), Minor(40), Major(36), Major(43), Major(38),
                             Minor(40), Major(36), Minor(45), Major(47), Minor(40), Major(36), Minor(45), Major(47)};
  for (int bar = 0; bar < s.bars; ++bar) {
    // Indexed without a modulo, so prog must hold at least as many chords as the song has bars, 16
    // here.
    const Chord& ch = prog[bar];
    if (bar % 4 == 0) s.Crash(bar);
    for (float b : {0.0f, 1.5f, 2.5f}) s.Kick(bar, b);
    s.Snare(bar, 1);
    s.Snare(bar, 3);
    for (int k = 0; k < 8; ++k) s.Hat(bar, k * 0.5f, k % 2 ? 0.6f : 1.0f, k == 7 && bar % 2);
    for (int k = 0; k < 8; ++k) s.Bass(ch.root + ((k == 6) ? 12 : 0), bar, k * 0.5f, 0.45f, 0.9f, 1.2f);
    // The first eighth of each bar is louder and left open; the other seven are muted for the
    // chugging drive.
    for (int k = 0; k < 8; ++k) s.Power(ch.root, bar, k * 0.5f, 0.4f, k == 0 ? 1.2f : 0.8f, k != 0);
    if (bar >= 8) s.Strings(ch.tones, bar, 0, 4, 0.8f, 0.1f);
    if (bar % 4 == 3) {  // fill into the next phrase
      s.Tom(bar, 3.0f, 180);
      s.Tom(bar, 3.25f, 150);
      s.Tom(bar, 3.5f, 120);
      s.Tom(bar, 3.75f, 95);
    }
  }
  s.Melody(prog, ScaleMinor(52), 8, 16, 12, 0.8f, true);
  return s.Master(0.2f, 1.6f);
}

Buf StageB(int rate, uint64_t seed) {
  // D minor, fast and urgent: i VI III VII, i VI iv V with a sixteenth arpeggio.
  Song s(rate, 138, 16, seed);
  std::vector<Chord> prog = {Minor(38), Major(46), Major(41), Major(48), Minor(38), Major(46), Minor(43), Major(45)};
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& ch = prog[bar % prog.size()];
    if (bar % 8 == 0) s.Crash(bar);
    s.Kick(bar, 0);
    s.Kick(bar, 0.75f, 0.6f);
    s.Kick(bar, 2.5f);
    s.Snare(bar, 1);
    s.Snare(bar, 3);
    if (bar % 2) s.Snare(bar, 3.75f, 0.4f);
    for (int k = 0; k < 16; ++k) s.Hat(bar, k * 0.25f, k % 4 == 2 ? 0.9f : 0.45f);
    for (int k = 0; k < 8; ++k) s.Bass(ch.root + (k % 2 ? 12 : 0), bar, k * 0.5f, 0.4f, 0.9f, 1.3f);
    const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int k = 0; k < 16; ++k) s.Pluck(ch.tones[arp[k % 8]] + 12, bar, k * 0.25f, 0.55f, 0.09f, 0.25f);
    s.Strings(ch.tones, bar, 0, 4, bar >= 8 ? 0.9f : 0.5f, 0.25f);
  }
  s.Melody(prog, ScaleMinor(50), 8, 16, 12, 0.75f, true);
  return s.Master(0.2f, 1.7f);
}

Buf StageC(int rate, uint64_t seed) {
  // C minor, heavy half time: i VI III VII, i VI iv V.
  Song s(rate, 100, 16, seed);
  std::vector<Chord> prog = {Minor(36), Major(44), Major(39), Major(46), Minor(36), Major(44), Minor(41), Major(43)};
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& ch = prog[bar % prog.size()];
    if (bar % 4 == 0) s.Crash(bar, 1.2f);
    s.Kick(bar, 0, 1.1f);
    s.Kick(bar, 1.75f, 0.7f);
    s.Kick(bar, 2.5f, 0.8f);
    // A single snare on beat 2, instead of hits on 1 and 3, is what makes the bar feel half as
    // fast.
    s.Snare(bar, 2, 1.2f);
    for (int k = 0; k < 8; ++k) s.Hat(bar, k * 0.5f, 0.5f, k == 3);
    s.Bass(ch.root - 12, bar, 0, 1.5f, 1.0f, 0.8f);
    s.Bass(ch.root - 12, bar, 1.75f, 0.6f, 0.8f, 0.8f);
    s.Bass(ch.root, bar, 2.5f, 1.4f, 0.8f, 0.8f);
    s.Power(ch.root - 12, bar, 0, 1.4f, 1.1f, false);
    s.Power(ch.root - 12, bar, 2.5f, 1.3f, 0.9f, false);
    s.Pad(ch.tones, bar, 0, 4, 0.7f, 900);
    if (bar >= 8) s.Strings({ch.tones[0] + 12, ch.tones[2] + 12}, bar, 0, 4, 0.7f, 0.3f);
    // Six sixteenths from beat 2.5 to 3.75, each 15 Hz lower than the last, falling from 160 to 85
    // Hz.
    if (bar % 4 == 3)
      for (int k = 0; k < 6; ++k) s.Tom(bar, 2.5f + k * 0.25f, 160 - k * 15.0f, 0.9f);
  }
  s.Melody(prog, ScaleMinor(48), 8, 16, 0, 0.7f, true);
  return s.Master(0.25f, 1.8f);
}

Buf Stealth(int rate, uint64_t seed, int layer) {
  // F# minor, slow: i VI iv V. Each layer holds everything of the layers below it, so the
  // music swells when the audible layer is replaced by the next one.
  Song s(rate, 84, 8, seed);
  std::vector<Chord> prog = {Minor(42), Major(38), Minor(47), Major(49)};
  s.Drone(30, 1.0f);
  // The bells have their own generator because the higher layers draw more from the song's rng.
  // Sharing it would give each layer different bell notes, and the tune would change when layers
  // are swapped.
  Rng bells(seed ^ 0xB311);
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& ch = prog[bar % prog.size()];
    for (int k = 0; k < 8; ++k) s.Rim(bar, k * 0.5f, k % 2 ? 0.25f : 0.45f);  // the clock
    if (bar % 2 == 0) s.Bell(ch.tones[bells.Int(0, 3)] + 12, bar, 0, 0.6f);
    // The tests use >=, so layer 2 also gets this part. Values below 0 act like 0 and values above
    // 2 like 2.
    if (layer >= 1) {
      for (int k = 0; k < 8; ++k) s.Bass(ch.root, bar, k * 0.5f, 0.3f, 0.7f, 0.4f);
      s.Pad(ch.tones, bar, 0, 4, 0.7f, 800);
    }
    if (layer >= 2) {
      s.Kick(bar, 0, 0.9f);
      s.Kick(bar, 2.5f, 0.6f);
      s.Snare(bar, 3, 0.6f);
      for (int k = 0; k < 16; ++k) s.Strings({ch.tones[k % 2 ? 2 : 0]}, bar, k * 0.25f, 0.22f, 0.6f, 0.01f);
      s.Strings({ch.tones[0] + 12, ch.tones[1] + 12}, bar, 0, 4, 0.5f, 0.5f);
    }
  }
  return s.Master(0.3f, 1.3f);
}

}  // namespace

Buf MusicTrack(const std::string& style, int layer, int rate, uint64_t seed) {
  if (style == "menu") return Menu(rate, seed);
  if (style == "stageA") return StageA(rate, seed);
  if (style == "stageB") return StageB(rate, seed);
  if (style == "stageC") return StageC(rate, seed);
  if (style == "stealth") return Stealth(rate, seed, layer);
  return {};
}

}  // namespace sb
