// soundbank: bakes every clip of data/audio/sounds.json into one bank file.
//   soundbank --table data/audio/sounds.json --out build/data/audio/bank.dfsb
//             [--no-espeak] [--jobs N] [--wav-dir DIR] [--quiet]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "Recipes.h"
#include "engine/audio/SoundBankFile.h"

using json = nlohmann::ordered_json;
using namespace sb;

namespace {

// One clip to render. Jobs are filled while the table is read, run by the worker threads, then
// turned into 16-bit clips after the join.
struct Job {
  std::string clip;  // bank name
  // Stored in the bank as the clip's sample rate, so it has to equal the rate captured inside
  // `make`; otherwise the clip plays at the wrong speed.
  int rate;
  // Runs on a worker long after the table has been parsed and freed, so its captures are copies,
  // never references into the JSON.
  std::function<Buf(Rng&)> make;
  // Still empty after the workers finish means the recipe produced nothing, which aborts the bake.
  Buf out;
};

// Carries a message that starts with the JSON path. main catches it, prefixes the table's file
// name and exits with 1.
struct TableError {
  std::string what;
};

// Returns a reference into `j`, valid only while that document lives. With an empty `at`, a
// top-level key is reported as ".seed: missing".
const json& Need(const json& j, const char* key, const std::string& at) {
  if (!j.is_object() || !j.contains(key)) throw TableError{at + "." + key + ": missing"};
  return j.at(key);
}
// Only library exceptions are translated, so the "missing" error from Need passes through
// unchanged. Numbers do convert between kinds: 2.7 read as int gives 2 without an error.
template <class T> T Get(const json& j, const char* key, const std::string& at) {
  try {
    return Need(j, key, at).get<T>();
  } catch (const nlohmann::json::exception&) {
    throw TableError{at + "." + key + ": wrong type"};
  }
}

VoiceStyle ReadVoice(const json& v, const std::string& at) {
  VoiceStyle s;
  s.espeakVoice = Get<std::string>(v, "espeak", at);
  s.pitch = Get<int>(v, "pitch", at);
  s.speed = Get<int>(v, "speed", at);
  s.radio = Get<bool>(v, "radio", at);
  s.semitones = Get<float>(v, "semitones", at);
  return s;
}

// Writes 16-bit PCM with a 44-byte header. Integers go out in the machine's own byte order, which
// matches WAV on little-endian hosts.
void WriteWav(const std::string& path, const df::SoundBankClip& c) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = uint32_t(c.samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data. One second of mono at
  // 22050 Hz has 44100 data bytes and a RIFF size of 44136.
  f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8); u32(16); u16(1); u16(c.channels);
  u32(c.sampleRate); u32(c.sampleRate * 2 * c.channels); u16(uint16_t(2 * c.channels)); u16(16);
  f.write("data", 4); u32(bytes);
  f.write(reinterpret_cast<const char*>(c.samples.data()), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  std::string table, out, wavDir;
  bool espeak = true, quiet = false;
  int jobsWanted = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the following argument by advancing `i`. A flag at the end of the line yields an
    // empty string, which the required check rejects for --table and --out and which atoi turns
    // into 0, the automatic thread count, for --jobs.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--table") table = next();
    else if (a == "--out") out = next();
    else if (a == "--no-espeak") espeak = false;
    else if (a == "--jobs") jobsWanted = std::atoi(next().c_str());
    else if (a == "--wav-dir") wavDir = next();
    else if (a == "--quiet") quiet = true;
    else {
      std::fprintf(stderr, "usage: soundbank --table FILE --out FILE [--no-espeak] [--jobs N] [--wav-dir DIR] [--quiet]\n");
      return 2;
    }
  }
  if (table.empty() || out.empty()) {
    std::fprintf(stderr, "soundbank: --table and --out are required\n");
    return 2;
  }
  auto t0 = std::chrono::steady_clock::now();
  // Must be settled before any job is queued, because the voice closures copy this flag.
  if (espeak && !EspeakAvailable()) espeak = false;  // fall back to formant voices

  std::vector<Job> jobs;
  uint64_t baseSeed = 0;
  try {
    std::ifstream f(table);
    if (!f) throw TableError{"cannot open"};
    json j;
    try {
      // The arguments after the stream mean no callback, throw on errors, and accept comments in
      // the JSON.
      j = json::parse(f, nullptr, true, true);
    } catch (const json::exception& e) {  // 406 (1e400) as well as syntax errors
      throw TableError{std::string("not valid JSON: ") + e.what()};
    }
    uint64_t seed = Get<uint64_t>(j, "seed", "");
    int rate = Get<int>(j, "sampleRate", ""), voiceRate = Get<int>(j, "voiceSampleRate", ""),
        musicRate = Get<int>(j, "musicSampleRate", "");
    // Used for music only; other clips draw from the generator the worker seeds.
    auto seedOf = [&](const std::string& name) { return HashName(name) ^ (seed * 0x9E3779B97F4A7C15ull); };

    const json& sfx = Need(j, "sfx", "");
    for (size_t i = 0; i < sfx.size(); ++i) {
      std::string at = "sfx[" + std::to_string(i) + "]";
      std::string name = Get<std::string>(sfx[i], "name", at), recipe = Get<std::string>(sfx[i], "recipe", at);
      int variants = Get<int>(sfx[i], "variants", at);
      // These four reads discard their values. They only make a missing or mistyped field stop the
      // bake.
      Get<int>(sfx[i], "id", at);
      Get<float>(sfx[i], "volume", at);
      Get<float>(sfx[i], "pitch", at);
      Get<bool>(sfx[i], "loop", at);
      // Resolving the recipe now makes an unknown name fail before any synthesis starts.
      SfxFn fn = FindSfx(recipe);
      if (!fn) throw TableError{at + ".recipe: unknown recipe '" + recipe + "'"};
      if (variants < 1) throw TableError{at + ".variants: must be at least 1"};
      // Each variant is a clip of its own: name "hit" with 3 variants gives sfx/hit/0 to
      // sfx/hit/2.
      for (int v = 0; v < variants; ++v)
        jobs.push_back({"sfx/" + name + "/" + std::to_string(v), rate, [fn, rate, v](Rng& r) {
                          Ctx c{Rng(r.Next()), rate, v};
                          return fn(c);
                        }, {}});
    }

    for (const char* list : {"playerVoice", "enemyVoices"}) {
      const json& pv = Need(j, list, "");
      std::string prefix = std::string(list) == "playerVoice" ? "player/" : "enemy/";
      std::vector<VoiceStyle> styles;
      const json& vs = Need(pv, "voices", list);
      for (size_t k = 0; k < vs.size(); ++k) styles.push_back(ReadVoice(vs[k], std::string(list) + ".voices[" + std::to_string(k) + "]"));
      // Also protects the modulo below from dividing by zero.
      if (styles.empty()) throw TableError{std::string(list) + ".voices: empty"};
      const json& lines = Need(pv, "lines", list);
      for (size_t i = 0; i < lines.size(); ++i) {
        std::string at = std::string(list) + ".lines[" + std::to_string(i) + "]";
        std::string name = Get<std::string>(lines[i], "name", at);
        Get<int>(lines[i], "id", at);
        auto texts = Get<std::vector<std::string>>(lines[i], "texts", at);
        if (texts.empty()) throw TableError{at + ".texts: empty"};
        for (size_t v = 0; v < texts.size(); ++v) {
          // Texts cycle through the voices: with 2 voices, texts 0 to 4 use voices 0, 1, 0, 1, 0.
          VoiceStyle st = styles[v % styles.size()];
          std::string text = texts[v];
          jobs.push_back({prefix + name + "/" + std::to_string(v), voiceRate, [st, text, voiceRate, espeak](Rng& r) {
                            return Speech(text, st, voiceRate, r, espeak, nullptr);
                          }, {}});
        }
      }
    }

    const json& fams = Need(Need(j, "weapons", ""), "families", "weapons");
    for (auto& [fam, def] : fams.items()) {
      std::string at = "weapons.families." + fam;
      Get<float>(def, "shootVolume", at);
      const json& parts = Need(def, "parts", at);
      for (auto& [part, count] : parts.items()) {
        // Asking at a tiny rate is cheap and tells whether the family has this part.
        Ctx pc{Rng(1), 8000, 0};
        bool known = false;
        WeaponSound(fam, part, pc, known);
        if (!known) throw TableError{at + ".parts." + part + ": this family has no such sound"};
        // A count that isn't a number throws a library exception, handled by the second catch
        // below. Zero adds no clips.
        int n = count.get<int>();
        for (int v = 0; v < n; ++v)
          jobs.push_back({"weapon/" + fam + "/" + part + "/" + std::to_string(v), rate,
                          [fam = fam, part = part, rate, v](Rng& r) {
                            Ctx c{Rng(r.Next()), rate, v};
                            // The flag is ignored here because the probe above already rejected
                            // unknown parts.
                            bool k;
                            return WeaponSound(fam, part, c, k);
                          }, {}});
      }
    }
    const json& types = Need(Need(j, "weapons", ""), "types", "weapons");
    // Bakes nothing; it only checks that each weapon type points at a listed family.
    for (auto& [type, fam] : types.items())
      if (!fams.contains(fam.get<std::string>()))
        throw TableError{"weapons.types." + type + ": unknown family '" + fam.get<std::string>() + "'"};

    const json& music = Need(j, "music", "");
    const json& tracks = Need(music, "tracks", "music");
    for (size_t i = 0; i < tracks.size(); ++i) {
      std::string at = "music.tracks[" + std::to_string(i) + "]";
      std::string name = Get<std::string>(tracks[i], "name", at), style = Get<std::string>(tracks[i], "style", at);
      // The layer is optional and defaults to 0.
      int layer = tracks[i].value("layer", 0);
      if (style != "menu" && style != "stageA" && style != "stageB" && style != "stageC" && style != "stealth")
        throw TableError{at + ".style: unknown style '" + style + "'"};
      // Stealth layers share one seed so their common parts line up while they run in step.
      uint64_t s = seedOf(style == "stealth" ? std::string("stealth") : name);
      // The worker's generator is ignored on purpose: it is seeded from the clip name and would
      // differ between stealth layers, while `s` is the same for them.
      jobs.push_back({"music/" + name, musicRate, [style, layer, musicRate, s](Rng&) {
                        return MusicTrack(style, layer, musicRate, s);
                      }, {}});
    }
    // Another pure check: every track a scene refers to must exist in `tracks`.
    for (auto& [scene, def] : Need(music, "scenes", "music").items())
      for (const char* list : {"stageMusics", "stealthMusics"})
        for (auto& m : Need(def, list, "music.scenes." + scene)) {
          std::string n = Get<std::string>(m, "name", "music.scenes." + scene + "." + list);
          bool found = false;
          for (auto& t : tracks) found |= t.value("name", "") == n;
          if (!found) throw TableError{"music.scenes." + scene + "." + list + ": unknown track '" + n + "'"};
        }
    // Copied out because `seed` ends with the try block and the workers need it.
    baseSeed = seed;
  } catch (const TableError& e) {
    std::fprintf(stderr, "%s: %s\n", table.c_str(), e.what.c_str());
    return 1;
  } catch (const json::exception& e) {
    // Catches library errors raised outside Get, such as a wrong type in a direct get or value
    // call.
    std::fprintf(stderr, "%s: %s\n", table.c_str(), e.what());
    return 1;
  }

  // Longest jobs first keeps both cores busy to the end.
  std::vector<size_t> order(jobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices, not jobs. Music counts as long and everything else keeps table order: sfx, sfx,
  // music becomes 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return (jobs[a].clip.rfind("music/", 0) == 0) > (jobs[b].clip.rfind("music/", 0) == 0);
  });
  // hardware_concurrency may return 0 when unknown, so the floor of 2 also covers that case.
  int threads = jobsWanted > 0 ? jobsWanted : int(std::max(2u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // The atomic increment hands each index to exactly one thread, so each job's `out` has a
      // single writer and needs no lock. `jobs` must not be resized while the pool runs.
      for (size_t k; (k = next++) < order.size();) {
        Job& jb = jobs[order[k]];
        // Seeding per clip, not per thread, keeps a clip's random stream the same whatever the
        // thread count or scheduling.
        Rng r(HashName(jb.clip) ^ baseSeed);
        jb.out = jb.make(r);
      }
    });
  // Nothing may read `out` before this point.
  for (auto& th : pool) th.join();

  std::vector<df::SoundBankClip> clips;
  clips.reserve(jobs.size());
  double seconds = 0;
  for (Job& jb : jobs) {
    if (jb.out.empty()) {
      std::fprintf(stderr, "%s: clip %s came out empty\n", table.c_str(), jb.clip.c_str());
      return 1;
    }
    df::SoundBankClip c;
    c.name = jb.clip;
    c.sampleRate = uint32_t(jb.rate);
    c.channels = 1;
    c.samples.resize(jb.out.size());
    // Seeded from the name alone, so the dither repeats from run to run.
    Rng dither(HashName(jb.clip));
    for (size_t i = 0; i < jb.out.size(); ++i) {
      float x = jb.out[i];
      // NaN would pass through the clamp and has no valid integer value, so it becomes silence.
      if (!std::isfinite(x)) x = 0;
      // TPDF dither keeps the quiet tails of reverbs from turning into grit
      float d = float(dither.Uniform() - dither.Uniform());
      // Clamping precedes the narrowing to int16_t: 1.2 scales to about 39320 and is held at 32767
      // instead of wrapping.
      float s = std::clamp(x * 32767.0f + d, -32768.0f, 32767.0f);
      c.samples[i] = int16_t(std::lround(s));
    }
    // Has to come before the move, which empties the samples.
    seconds += c.length();
    clips.push_back(std::move(c));
  }
  // Plain string order, so variant 10 comes before variant 2.
  std::sort(clips.begin(), clips.end(), [](auto& a, auto& b) { return a.name < b.name; });
  df::SoundBankStatus st = df::SoundBankFile::Write(out, clips);
  if (!st) {
    std::fprintf(stderr, "%s\n", st.detail.c_str());
    return 1;
  }
  if (!wavDir.empty())
    for (auto& c : clips) {
      std::string n = c.name;
      // Flattens the clip name so no subfolders are needed: sfx/hit/0 becomes sfx_hit_0.wav.
      for (char& ch : n)
        if (ch == '/') ch = '_';
      WriteWav(wavDir + "/" + n + ".wav", c);
    }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Computed from the sizes used here rather than measured from the file, and used only in the
  // summary line.
  size_t bytes = 12;
  for (auto& c : clips) bytes += 12 + c.name.size() + c.samples.size() * 2;
  if (!quiet)
    std::printf("soundbank: %zu clips, %.1f s of audio, %.2f MB, voices by %s, %d threads, %.0f ms -> %s\n",
                clips.size(), seconds, bytes / 1048576.0, espeak ? "espeak-ng" : "formant synthesis", threads, ms,
                out.c_str());
  return 0;
}
