#pragma once
// data/audio/sounds.json read for the game: the effect list, the two voices, the weapon
// sounds by family and each scene's music. Clips come from the baked bank; the same table
// told the bank tool what to bake.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/SoundBankFile.h"
#include "game/audio/AudioClips.h"
#include "game/audio/stageMusic.h"

class SoundTable {
 public:
  struct WeaponFamily {
    float shootVolume = 1.0f;
    float pitch = 1.0f;
    std::map<std::string, std::vector<df::AudioClipPtr>> parts;  // "shoot", "burst", "reload0"...
  };

  df::SoundBankStatus Load(const std::string& path);

  std::vector<AudioClips> effects, playerVoice, enemyVoices;
  std::map<std::string, WeaponFamily> families;
  std::map<std::string, std::string> weaponTypes;  // "Uzi1" -> "uzi"
  struct SceneMusic {
    std::vector<stageMusic> stageMusics, stealthMusics;
  };
  std::map<std::string, SceneMusic> scenes;

  // The family of a weapon type name, or nullptr.
  const WeaponFamily* Weapon(const std::string& type) const;

  // data/audio/sounds.json under the engine's data folder (or ./data), read on first use.
  static const SoundTable& Shared();
  static const df::SoundBankStatus& SharedStatus();
};
