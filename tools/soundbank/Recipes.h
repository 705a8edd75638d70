#pragma once
// The bank's instruments: each recipe turns a seeded context into one clip.
#include <string>
#include <vector>

#include "Synth.h"

namespace sb {

struct Ctx {
  Rng rng;
  int rate;
  int variant;
};

using SfxFn = Buf (*)(Ctx&);
// nullptr when the table names a recipe this tool does not know.
SfxFn FindSfx(const std::string& recipe);
std::vector<std::string> SfxRecipeNames();

// Weapon families and their parts ("shoot", "burst", "tail", "reload0".., "revolve", "shell").
Buf WeaponSound(const std::string& family, const std::string& part, Ctx& c, bool& known);

// Loopable music track by style name; `layer` picks a stealth layer. Empty when unknown.
Buf MusicTrack(const std::string& style, int layer, int rate, uint64_t seed);

struct VoiceStyle {
  std::string espeakVoice = "en-us+m3";
  int pitch = 45;   // espeak-ng 0..99
  int speed = 165;  // words per minute
  bool radio = false;
  float semitones = 0;  // formant fallback: base pitch shift
};
// Speech through espeak-ng when it is there (useEspeak), else a formant-synthesised
// babble with the phrase's syllable rhythm. `how` tells which one ran.
Buf Speech(const std::string& text, const VoiceStyle& style, int rate, Rng& rng, bool useEspeak,
           std::string* how);
bool EspeakAvailable();

// Shared building blocks.
Buf Thump(Ctx& c, float f0, float f1, float dur, float tau, float sweepTau = 0.03f);
Buf NoiseHit(Ctx& c, float dur, float lpHz, float hpHz, float tau, float attack = 0.0005f);
Buf Vocal(Ctx& c, float f0a, float f0b, float dur, const float* formantsA, const float* formantsB,
          float breath, float attack, float release, float jitter = 0.02f, float growl = 0.0f);
Buf Modal(Ctx& c, const std::vector<float>& freqs, const std::vector<float>& taus,
          const std::vector<float>& amps, float dur);

}  // namespace sb
