/*
 * Reads the sound description file into the lists and maps the audio components use, resolving
 * every clip name against the baked sound bank. The helpers throw Fail with the place of the
 * problem, and Load turns that, or an error from the JSON library, into a status. Shared loads one
 * table on first use and keeps it whole or empty.
 */
#include "game/audio/SoundTable.h"

#include <cmath>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include "engine/audio/AudioBank.h"
#include "engine/core/Engine.h"

namespace {

using json = nlohmann::ordered_json;

// Result of the one shared load; read it through SharedStatus, which makes sure that load has
// happened.
df::SoundBankStatus gSharedStatus;

struct Fail {
  std::string what;
};

// A clip missing from the bank fails the whole load instead of leaving a null variant.
df::AudioClipPtr Clip(const std::string& name) {
  df::AudioClipPtr c = df::AudioBank::Shared().Find(name);
  if (!c) throw Fail{"clip " + name + " is not in the sound bank"};
  return c;
}

// A whole number that fits an int; the library's own conversion of 1e300 is undefined.
int WholeInt(const json& j, const std::string& at) {
  int v = 0;
  bool clamped = false;
  if (!df::detail::WholeNumber(j, v, clamped) || clamped) throw Fail{at + ": expected a whole number in int's range"};
  return v;
}

// Reads a required member. Numbers take their own branches because they need range checks, and the
// rest relies on the library's type check.
template <class T> T Get(const json& j, const char* key, const std::string& at) {
  if (!j.is_object() || !j.contains(key)) throw Fail{at + "." + key + ": missing"};
  if constexpr (std::is_same_v<T, int>) {
    return WholeInt(j.at(key), at + "." + key);
  } else if constexpr (std::is_same_v<T, float>) {
    const json& v = j.at(key);
    // Tested after narrowing, so a number that is finite as a double but not as a float is
    // refused.
    if (!v.is_number() || !std::isfinite(static_cast<float>(v.get<double>())))
      throw Fail{at + "." + key + ": expected a number in float's range"};
    return v.get<float>();
  } else {
    try {
      return j.at(key).get<T>();
    } catch (const json::exception&) {
      // Rethrown as Fail so that the message names the member, for example "sfx[2].loop: wrong
      // type".
      throw Fail{at + "." + key + ": wrong type"};
    }
  }
}

// Reads what effects and voice lines have in common. The clips are left to the caller, since the
// two kinds count their variants differently.
AudioClips Entry(const json& e, const std::string& at) {
  AudioClips a;
  a.name = Get<std::string>(e, "name", at);
  a.id = Get<int>(e, "id", at);
  a.volume = Get<float>(e, "volume", at);
  a.pitch = Get<float>(e, "pitch", at);
  a.loop = Get<bool>(e, "loop", at);
  return a;
}

}  // namespace

// Appends to the lists without clearing them, and a failure leaves the entries read so far in
// place, so load into a fresh table and discard it when the status is not ok.
df::SoundBankStatus SoundTable::Load(const std::string& path) {
  try {
    std::string text, error;
    if (!df::ReadTextFile(path, text, error)) throw Fail{"cannot open"};
    json j;
    if (!df::ParseJsonText(text, j, error)) throw Fail{error};
    const json& sfx = j.at("sfx");
    for (size_t i = 0; i < sfx.size(); ++i) {
      std::string at = "sfx[" + std::to_string(i) + "]";
      AudioClips a = Entry(sfx[i], at);
      int n = Get<int>(sfx[i], "variants", at);
      // An effect named "step" with 3 variants takes sfx/step/0, sfx/step/1 and sfx/step/2; a
      // count of 0 leaves it without clips.
      for (int v = 0; v < n; ++v) a.clip.push_back(Clip("sfx/" + a.name + "/" + std::to_string(v)));
      effects.push_back(std::move(a));
    }
    for (auto [list, prefix, out] : {std::tuple{"playerVoice", "player/", &playerVoice},
                                     std::tuple{"enemyVoices", "enemy/", &enemyVoices}}) {
      const json& lines = j.at(list).at("lines");
      for (size_t i = 0; i < lines.size(); ++i) {
        std::string at = std::string(list) + ".lines[" + std::to_string(i) + "]";
        AudioClips a = Entry(lines[i], at);
        // Voice lines have no variant count: each text has one clip, numbered by its position.
        size_t n = lines[i].at("texts").size();
        for (size_t v = 0; v < n; ++v) a.clip.push_back(Clip(prefix + a.name + "/" + std::to_string(v)));
        out->push_back(std::move(a));
      }
    }
    for (auto& [fam, def] : j.at("weapons").at("families").items()) {
      WeaponFamily w;
      w.shootVolume = Get<float>(def, "shootVolume", "weapons.families." + fam);
      w.pitch = Get<float>(def, "pitch", "weapons.families." + fam);
      // Each part maps to its number of clips, so "shoot": 2 in family "uzi" loads
      // weapon/uzi/shoot/0 and weapon/uzi/shoot/1.
      for (auto& [part, n] : def.at("parts").items())
        for (int v = 0, count = WholeInt(n, "weapons.families." + fam + ".parts." + part); v < count; ++v)
          w.parts[part].push_back(Clip("weapon/" + fam + "/" + part + "/" + std::to_string(v)));
      families[fam] = std::move(w);
    }
    // Family names are not checked against the families here; Weapon returns nullptr for a type
    // whose family does not exist.
    for (auto& [type, fam] : j.at("weapons").at("types").items()) weaponTypes[type] = fam.get<std::string>();
    for (auto& [scene, def] : j.at("music").at("scenes").items()) {
      SceneMusic m;
      // Both lists must be present for every scene, though either may be empty.
      for (auto [list, out] : {std::pair{"stageMusics", &m.stageMusics}, std::pair{"stealthMusics", &m.stealthMusics}})
        for (auto& t : def.at(list)) {
          stageMusic s;
          s.name = Get<std::string>(t, "name", "music.scenes." + scene);
          s.music.clip = Clip("music/" + s.name);
          s.music.volume = Get<float>(t, "volume", "music.scenes." + scene);
          out->push_back(std::move(s));
        }
      scenes[scene] = std::move(m);
    }
  } catch (const Fail& e) {
    return {false, path + ": " + e.what};
  } catch (const json::exception& e) {
    return {false, path + ": " + e.what()};
  }
  return {};
}

// Looks up type to family, then family to sounds. The pointer refers into this table's map, so it
// must not outlive the table.
const SoundTable::WeaponFamily* SoundTable::Weapon(const std::string& type) const {
  auto t = weaponTypes.find(type);
  if (t == weaponTypes.end()) return nullptr;
  auto f = families.find(t->second);
  return f == families.end() ? nullptr : &f->second;
}

const SoundTable& SoundTable::Shared() {
  static SoundTable table;
  static bool loaded = false;
  if (!loaded) {
    // Set before loading, so a failed load is not tried again on later calls.
    loaded = true;
    std::string root = "data";
    if (df::Engine::HasCurrent() && !df::Engine::Current().resources.dataRoot().empty())
      root = df::Engine::Current().resources.dataRoot().string();
    gSharedStatus = table.Load(root + "/audio/sounds.json");
    // A half-read table is worse than none: every list is complete or empty.
    if (!gSharedStatus.ok) {
      table = SoundTable();
      df::LogWarn(gSharedStatus.detail + "; the game plays without sound effects and music");
    }
  }
  return table;
}

const df::SoundBankStatus& SoundTable::SharedStatus() {
  // Called for its effect: the first call loads the table and fills the status.
  Shared();
  return gSharedStatus;
}
