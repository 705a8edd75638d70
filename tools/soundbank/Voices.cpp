// Spoken lines. espeak-ng speaks the phrase when installed; the result is cleaned up
// (band-limited, compressed, and for enemies squeezed through a radio). Without it the
// phrase becomes formant babble with the same syllables, so the bank always builds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Recipes.h"

// Turns a phrase into a finished clip. Speech tries the espeak-ng process first: RunEspeak writes
// a temporary WAV, ReadWav decodes it and Resample brings it to the wanted rate. If a step fails
// or yields no samples, Babble builds the phrase from the seeded Rng instead. Both paths then pass
// through Polish and TrimTail. The only mutable state shared between calls is the counter in the
// temporary file names.
extern char** environ;

namespace sb {

namespace {

// Walks the RIFF chunks from offset 12. The data chunk ends the walk, so a fmt chunk counts only
// if it comes earlier; until one is seen, mono 16-bit at 22050 Hz is assumed.
bool ReadWav(const std::string& path, Buf& out, int& rate) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) || std::memcmp(d.data() + 8, "WAVE", 4)) return false;
  auto u16 = [&](size_t o) { return uint16_t(uint8_t(d[o]) | uint8_t(d[o + 1]) << 8); };
  auto u32 = [&](size_t o) { return uint32_t(u16(o) | uint32_t(u16(o + 2)) << 16); };
  size_t p = 12;
  int channels = 1, bits = 16;
  rate = 22050;
  while (p + 8 <= d.size()) {
    uint32_t len = u32(p + 4);
    if (!std::memcmp(d.data() + p, "fmt ", 4) && p + 24 <= d.size()) {
      channels = u16(p + 10);
      rate = int(u32(p + 12));
      bits = u16(p + 22);
    } else if (!std::memcmp(d.data() + p, "data", 4)) {
      // Zero channels would give the loop below a step of 0, and it would never end.
      if (bits != 16 || channels < 1) return false;
      // espeak writes a streaming header whose data length may be 0 or too large
      size_t end = std::min(d.size(), (len == 0 || len == 0xFFFFFFFF) ? d.size() : p + 8 + len);
      // Each step is one whole frame but only its first sample is read, so stereo advances 4 bytes
      // and keeps the left channel. A partial last frame is dropped.
      for (size_t i = p + 8; i + 2 * channels <= end; i += 2 * channels)
        out.push_back(float(int16_t(u16(i))) / 32768.0f);
      return true;
    }
    // RIFF chunks are padded to even length: a 5-byte chunk advances p by 8 + 5 + 1 = 14.
    p += 8 + len + (len & 1);
  }
  return false;
}

// The phrase travels as one argv entry with no shell in between, so its spaces and quotes need no
// escaping. Blocks until the child exits.
bool RunEspeak(const VoiceStyle& st, const std::string& text, const std::string& wav) {
  std::string pitch = std::to_string(st.pitch), speed = std::to_string(st.speed);
  std::vector<std::string> args = {"espeak-ng", "-v", st.espeakVoice, "-p", pitch, "-s", speed, "-w", wav, text};
  std::vector<char*> argv;
  // These pointers aim into args, so args must not change until the spawn has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  // Waiting also reaps the child; otherwise each phrase would leave a zombie process.
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gain follows a smoothed level, not the single sample. With threshold 0.35, ratio 3 and env 0.8,
// the target is 0.35 + 0.45 / 3 = 0.5, so x is scaled by 0.625.
void Compress(Buf& b, float threshold, float ratio) {
  float env = 0;
  for (float& x : b) {
    float a = std::abs(x);
    // Closes 30% of the gap per sample going up but 0.08% coming down, so peaks are caught at once
    // and gain recovers over thousands of samples.
    env = a > env ? env + 0.3f * (a - env) : env + 0.0008f * (a - env);
    if (env > threshold) x *= (threshold + (env - threshold) / ratio) / env;
  }
}

void Polish(Buf& b, int rate, const VoiceStyle& st, Rng& rng) {
  Biquad hp, presence;
  hp.Set(Biquad::HP, 110, 0.7, rate);
  presence.Set(Biquad::Peak, 2800, 1.0, rate, 3.0);
  for (float& x : b) x = presence.Run(hp.Run(x));
  // The compressor's threshold is absolute, so the level has to be fixed before it runs.
  Normalize(b, 0.9f);
  Compress(b, 0.35f, 3.0f);
  if (st.radio) {  // enemies shout over radios: narrow band, a little crunch, hiss
    Biquad lo, hi;
    lo.Set(Biquad::HP, 400, 0.8, rate);
    hi.Set(Biquad::LP, 3200, 0.8, rate);
    for (float& x : b) x = std::tanh(3.0f * hi.Run(lo.Run(x))) * 0.6f + 0.01f * rng.Noise();
    Ctx c{Rng(rng.Next()), rate, 0};
    Buf keyed(Samples(0.06f, rate), 0.0f);  // the push-to-talk click before the words
    MixInto(keyed, NoiseHit(c, 0.02f, 5000, 1000, 0.004f), 0, 0.4f);
    // Inserted after the radio filter, so the click itself is not band-limited.
    b.insert(b.begin(), keyed.begin(), keyed.end());
  }
  Normalize(b, 0.9f);
}

// Counts runs of vowels: "reload" has e and oa, giving 2. The minimum of 1 means Babble always
// makes a sound.
int CountSyllables(const std::string& text) {
  int n = 0;
  bool inVowel = false;
  for (char ch : text) {
    bool v = std::strchr("aeiouyAEIOUY", ch) != nullptr;
    if (v && !inVowel) ++n;
    inVowel = v;
  }
  return std::max(1, n);
}

Buf Babble(const std::string& text, const VoiceStyle& st, int rate, Rng& rng) {
  // Syllables of formant vowels with noise onsets and a falling sentence pitch; a '!' or '?'
  // lifts the last syllable as speech does.
  static const float vowels[5][3] = {{800, 1150, 2900}, {400, 1600, 2700}, {280, 2250, 2890}, {450, 800, 2830},
                                     {325, 700, 2530}};
  int n = CountSyllables(text);
  bool lift = text.find('!') != std::string::npos || text.find('?') != std::string::npos;
  float f0 = 120.0f * std::pow(2.0f, st.semitones / 12.0f);
  Buf b;
  float t = 0;
  for (int k = 0; k < n; ++k) {
    Ctx c{Rng(rng.Next()), rate, k};
    float dur = rng.Range(0.11f, 0.19f);
    // For four syllables the factors fall 1.1, 1.0375, 0.975, 0.9125; a lift turns the last into
    // about 1.19.
    float fs = f0 * (1.1f - 0.25f * k / n) * (lift && k == n - 1 ? 1.3f : 1.0f);
    const float* a = vowels[rng.Int(0, 5)];
    const float* z = vowels[rng.Int(0, 5)];
    MixInto(b, NoiseHit(c, 0.03f, 7000, 2000, 0.01f), Samples(t, rate), 0.3f);  // consonant
    MixInto(b, Vocal(c, fs, fs * 0.95f, dur, a, z, 0.1f, 0.015f, dur * 0.4f), Samples(t + 0.02f, rate), 1.0f);
    t += dur + rng.Range(0.0f, 0.04f);
  }
  return b;
}

// Together with the process id this keeps file names apart across threads and parallel runs.
std::atomic<int> gTmpCounter{0};

}  // namespace

bool EspeakAvailable() {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  size_t s = 0;
  // With "a:b", s takes the values 0 and 2, then 4, which is past the size of 3 and ends the loop.
  while (s <= p.size()) {
    size_t e = p.find(':', s);
    if (e == std::string::npos) e = p.size();
    std::string dir = p.substr(s, e - s);
    if (!dir.empty() && access((dir + "/espeak-ng").c_str(), X_OK) == 0) return true;
    s = e + 1;
  }
  return false;
}

Buf Speech(const std::string& text, const VoiceStyle& st, int rate, Rng& rng, bool useEspeak, std::string* how) {
  Buf b;
  if (useEspeak) {
    std::string wav = (std::filesystem::temp_directory_path() /
                       ("dfsb_" + std::to_string(getpid()) + "_" + std::to_string(gTmpCounter++) + ".wav"))
                          .string();
    int wavRate = 0;
    if (RunEspeak(st, text, wav) && ReadWav(wav, b, wavRate) && !b.empty()) {
      b = Resample(b, wavRate, rate);
      if (how) *how = "espeak-ng";
    } else {
      b.clear();
    }
    std::remove(wav.c_str());
  }
  if (b.empty()) {
    b = Babble(text, st, rate, rng);
    if (how) *how = "formant";
  }
  Polish(b, rate, st, rng);
  // Trimming follows Polish because its threshold is absolute and needs the final level.
  TrimTail(b, rate, 0.003f);
  return b;
}

}  // namespace sb
