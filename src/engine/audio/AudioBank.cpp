/*
 * Keeps clips in a map by name and fills the shared bank from an index file on first use. The path
 * is settled at that moment, so SetDefaultPath has to come before the first call to Shared or
 * SharedStatus.
 */
#include "engine/audio/AudioBank.h"

#include <cstdlib>

namespace df {

namespace {
SoundBankStatus gSharedStatus;
std::string gDefaultPath;
}

SoundBankStatus AudioBank::Load(const std::string& path) {
  std::vector<SoundBankEntry> index;
  SoundBankStatus st = SoundBankFile::ReadIndex(path, index);
  if (!st) return st;
  _path = path;
  for (const SoundBankEntry& e : index) Add(AudioClip::FromBankFile(path, e));
  return st;
}

void AudioBank::Add(std::shared_ptr<AudioClip> clip) {
  std::string name = clip->name();
  // A clip whose name is already present replaces the earlier one.
  _clips[name] = std::move(clip);
}

AudioClipPtr AudioBank::Find(const std::string& name) const {
  auto it = _clips.find(name);
  return it == _clips.end() ? nullptr : it->second;
}

void AudioBank::SetDefaultPath(std::string path) { gDefaultPath = std::move(path); }

std::string AudioBank::DefaultPath() {
  if (const char* p = std::getenv("DAYFALL_SOUNDBANK")) return p;
  if (!gDefaultPath.empty()) return gDefaultPath;
#ifdef DAYFALL_DEFAULT_SOUNDBANK
  return DAYFALL_DEFAULT_SOUNDBANK;
#else
  return "data/audio/bank.dfsb";
#endif
}

AudioBank& AudioBank::Shared() {
  static AudioBank bank;
  static bool loaded = false;
  if (!loaded) {
    // Set before loading, so a failed load is not tried again and its status stays available.
    loaded = true;
    gSharedStatus = bank.Load(DefaultPath());
  }
  return bank;
}

const SoundBankStatus& AudioBank::SharedStatus() {
  Shared();
  return gSharedStatus;
}

}  // namespace df
